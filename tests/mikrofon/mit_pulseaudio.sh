#!/usr/bin/env bash
# Runs the microphone test binary against a private PulseAudio server: a null sink as loudspeaker
# and a remap source of its monitor as virtual microphone (Qt lists no monitor sources), with its
# socket, cookie and state in a temporary folder. The spoken phrases are made with espeak-ng and
# played into the sink by the test. The server is started and ended here, by its process id.
# Exit code 77 (skipped) when pulseaudio, paplay or espeak-ng is missing.
# Usage: mit_pulseaudio.sh test-binary
set -euo pipefail
binary="$1"

for programm in pulseaudio paplay espeak-ng; do
  if ! command -v "$programm" >/dev/null; then
    echo "mit_pulseaudio: $programm is missing; the microphone test is skipped" >&2
    exit 77
  fi
done

ordner="$(mktemp -d "${TMPDIR:-/tmp}/korbly-pulse-XXXXXX")"
server_pid=""
aufraeumen() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$ordner"
}
trap aufraeumen EXIT

cat >"$ordner/korbly.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$ordner/native
load-module module-null-sink sink_name=korbly_lautsprecher sink_properties=device.description=Korbly-Lautsprecher
load-module module-remap-source source_name=korbly_mikrofon master=korbly_lautsprecher.monitor source_properties=device.description=Korbly-Mikrofon
set-default-sink korbly_lautsprecher
set-default-source korbly_mikrofon
PA

export HOME="$ordner" XDG_RUNTIME_DIR="$ordner" PULSE_RUNTIME_PATH="$ordner" XDG_CONFIG_HOME="$ordner/config"
pulseaudio -n -F "$ordner/korbly.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --log-target=file:"$ordner/pulseaudio.log" &
server_pid=$!
export PULSE_SERVER="unix:$ordner/native"
for _ in $(seq 1 100); do
  pactl info >/dev/null 2>&1 && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "mit_pulseaudio: the server did not start:" >&2
    cat "$ordner/pulseaudio.log" >&2 || true
    exit 1
  fi
  sleep 0.1
done

# The phrases, in a German voice, with a little silence around them and, where sox is there, the
# faint noise a real microphone always hears (the synthesiser's pauses are perfectly silent).
sprich() {
  espeak-ng -v de -s 140 -w "$ordner/roh.wav" -- "$2"
  if command -v sox >/dev/null; then
    sox -q "$ordner/roh.wav" -r 16000 -c 1 -b 16 -e signed-integer "$ordner/gepolstert.wav" pad 0.3 1.0
    sox -q -m "$ordner/gepolstert.wav" \
        "|sox -n -r 16000 -c 1 -p synth $(soxi -D "$ordner/gepolstert.wav") pinknoise vol 0.01" \
        -b 16 -e signed-integer "$1"
  else
    mv "$ordner/roh.wav" "$1"
  fi
}
# First a few phrases the decoder gets used to the microphone with, then the two the test checks.
sprich "$ordner/vorweg1.wav" "Haushalt"
sprich "$ordner/vorweg2.wav" "Butter"
sprich "$ordner/vorweg3.wav" "drei Äpfel"
sprich "$ordner/zwei_mal_milch.wav" "zwei mal Milch"
sprich "$ordner/okay.wav" "okay"

export KORBLY_MIKROFON="Korbly-Mikrofon"
export KORBLY_TEST_LAUTSPRECHER="korbly_lautsprecher"
export KORBLY_TEST_PHRASEN="$ordner/vorweg1.wav:$ordner/vorweg2.wav:$ordner/vorweg3.wav:$ordner/zwei_mal_milch.wav:$ordner/okay.wav"
export QT_QPA_PLATFORM=offscreen
"$binary"
