#!/usr/bin/env bash
# Speaks every phrase of phrasen.tsv with its espeak-ng German voice and speed and writes it as a
# 16 kHz mono 16-bit WAV file, with a little silence before and after and the faint background noise
# of a quiet room under it, as from a microphone (the recogniser does worse on the synthesiser's
# perfectly silent pauses than on anything a microphone delivers).
# Usage: testsatz_erzeugen.sh OUTPUT-FOLDER [PHRASES-FILE, default phrasen.tsv beside this script]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:?usage: testsatz_erzeugen.sh OUTPUT-FOLDER [PHRASES-FILE]}"
phrasen="${2:-$here/phrasen.tsv}"
for tool in espeak-ng sox; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$out"
roh="$(mktemp --suffix=.wav)"
gepolstert="$(mktemp --suffix=.wav)"
trap 'rm -f "$roh" "$gepolstert"' EXIT
while IFS=$'\t' read -r datei stimme tempo gesprochen erwartet; do
  [[ -z "$datei" || "$datei" == \#* ]] && continue
  espeak-ng -v "$stimme" -s "$tempo" -w "$roh" -- "$gesprochen"
  sox -R -q "$roh" -r 16000 -c 1 -b 16 -e signed-integer "$gepolstert" pad 0.3 0.5
  dauer="$(soxi -D "$gepolstert")"
  sox -R -q -m "$gepolstert" \
      "|sox -R -n -r 16000 -c 1 -p synth $dauer pinknoise vol 0.01" \
      -b 16 -e signed-integer "$out/$datei.wav"
done < "$phrasen"
