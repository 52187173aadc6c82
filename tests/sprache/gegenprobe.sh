#!/usr/bin/env bash
# A check of a change to the recogniser against phrases apart from the test set (not run by the
# tests): every name of the default data alone, and 150 counts with names ("drei mal Brot",
# "zwölf Brot", "Brot okay"), each with an espeak-ng German voice and speed drawn at random (fixed
# seed, so every run speaks the same), spoken by testsatz_erzeugen.sh. A change that helps
# the test set but not these has learnt the test set. Prints the share exact per set and, with -v,
# every miss.
# Usage: gegenprobe.sh [-v] PATH-TO-korbly-erkennen [korbly-erkennen options, e.g. --dekoder "-pip 0.5"]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
zeigen=0
[ "${1:-}" == "-v" ] && { zeigen=1; shift; }
erkennen="${1:?usage: gegenprobe.sh [-v] korbly-erkennen [options]}"
shift
for tool in espeak-ng sox python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
arbeit="$(mktemp -d)"
trap 'rm -rf "$arbeit"' EXIT
"$erkennen" --namen > "$arbeit/namen.txt"
python3 - "$arbeit" <<'EOF'
import random, re, sys
arbeit = sys.argv[1]
random.seed(7)
# Names a voice can say as written: no signs, digits or abbreviations in brackets.
namen = [n.strip() for n in open(f'{arbeit}/namen.txt') if n.strip() and not re.search(r'[&()0-9/,.-]', n)]
stimmen = ['de', 'de+m1', 'de+m2', 'de+m3', 'de+m4', 'de+m5', 'de+m6', 'de+m7',
           'de+f1', 'de+f2', 'de+f3', 'de+f4', 'de+f5']
tempi = [130, 140, 150, 160, 170, 180]
zahlen = ['zwei', 'drei', 'vier', 'fünf', 'sechs', 'sieben', 'acht', 'neun', 'zehn', 'elf', 'zwölf']
namenSatz = [(f'a{i:03d}', random.choice(stimmen), random.choice(tempi), n) for i, n in enumerate(namen)]
zahlSatz = []
for i in range(150):
    n = random.choice(namen)
    art = random.random()
    t = f'{random.choice(zahlen)} mal {n}' if art < 0.6 else f'{n} okay' if art < 0.8 else f'{random.choice(zahlen)} {n}'
    zahlSatz.append((f'b{i:03d}', random.choice(stimmen), random.choice(tempi), t))
for name, satz in (('namen', namenSatz), ('zahlen', zahlSatz)):
    with open(f'{arbeit}/{name}.tsv', 'w') as f:
        for zeile in satz:
            f.write('\t'.join(map(str, zeile + (zeile[3],))) + '\n')
EOF
for satz in namen zahlen; do
  "$here/testsatz_erzeugen.sh" "$arbeit/$satz" "$arbeit/$satz.tsv" 2>/dev/null
  dateien=()
  declare -A erwartet=()
  while IFS=$'\t' read -r datei _ _ _ text; do
    dateien+=("$arbeit/$satz/$datei.wav")
    erwartet["$datei"]="$text"
  done < "$arbeit/$satz.tsv"
  "$erkennen" "$@" "${dateien[@]}" > "$arbeit/$satz.ergebnis"
  richtig=0
  while IFS=$'\t' read -r pfad text; do
    datei="$(basename "$pfad" .wav)"
    if [ "$text" == "${erwartet[$datei]}" ]; then
      richtig=$((richtig + 1))
    elif [ "$zeigen" -eq 1 ]; then
      printf 'miss %s: expected «%s», heard «%s»\n' "$datei" "${erwartet[$datei]}" "$text"
    fi
  done < "$arbeit/$satz.ergebnis"
  echo "$satz: $richtig/${#dateien[@]} exact"
  unset erwartet
done
