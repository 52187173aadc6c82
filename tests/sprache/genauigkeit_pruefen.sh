#!/usr/bin/env bash
# Speaks the phrases of phrasen.tsv (testsatz_erzeugen.sh), recognises them with korbly-erkennen and
# compares the text with the expected one. Prints the share recognised exactly, every miss and the
# ratio of decoding time to audio length; fails when the share is below the floor (in percent) or
# decoding is not well under real time.
# Usage: genauigkeit_pruefen.sh PATH-TO-korbly-erkennen FLOOR-PERCENT [MAX-RATIO]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
erkennen="${1:?usage: genauigkeit_pruefen.sh korbly-erkennen FLOOR-PERCENT [MAX-RATIO]}"
boden="${2:?floor in percent missing}"
max_verhaeltnis="${3:-0.1}"
if [ ! -f /usr/share/pocketsphinx/model/en-us/en-us/mdef ] && [ -z "${KORBLY_SPHINX_MODELL:-}" ]; then
  echo "no speech model installed (pocketsphinx-en-us): skipped"
  exit 0
fi
arbeit="$(mktemp -d)"
trap 'rm -rf "$arbeit"' EXIT
"$here/testsatz_erzeugen.sh" "$arbeit/wav"

dateien=()
declare -A erwartet
while IFS=$'\t' read -r datei _ _ _ text; do
  [[ -z "$datei" || "$datei" == \#* ]] && continue
  dateien+=("$arbeit/wav/$datei.wav")
  erwartet["$datei"]="$text"
done < "$here/phrasen.tsv"

"$erkennen" --zeiten "${dateien[@]}" > "$arbeit/ergebnis.tsv" 2> "$arbeit/zeiten.txt"

gesamt=0
richtig=0
while IFS=$'\t' read -r pfad text; do
  datei="$(basename "$pfad" .wav)"
  gesamt=$((gesamt + 1))
  if [ "$text" == "${erwartet[$datei]}" ]; then
    richtig=$((richtig + 1))
  else
    printf 'miss %s: expected «%s», heard «%s»\n' "$datei" "${erwartet[$datei]}" "$text"
  fi
done < "$arbeit/ergebnis.tsv"
cat "$arbeit/zeiten.txt"
verhaeltnis="$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' "$arbeit/zeiten.txt")"
prozent=$((100 * richtig / ${#dateien[@]}))
echo "accuracy: $richtig/${#dateien[@]} phrases exact ($prozent %), floor $boden %; decode/audio ratio $verhaeltnis"
[ "$gesamt" -eq "${#dateien[@]}" ] || { echo "FAIL: only $gesamt of ${#dateien[@]} files gave a result"; exit 1; }
[ "$prozent" -ge "$boden" ] || { echo "FAIL: accuracy below the floor"; exit 1; }
awk -v r="$verhaeltnis" -v m="$max_verhaeltnis" 'BEGIN { exit !(r != "" && r <= m) }' \
  || { echo "FAIL: decoding too slow (ratio $verhaeltnis, at most $max_verhaeltnis)"; exit 1; }
