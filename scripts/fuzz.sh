#!/usr/bin/env bash
# Runs the fuzz targets of the fuzz build (scripts/setup-checks.sh builds it in build-fuzz/).
#
# Usage: scripts/fuzz.sh [-d build-dir] [-t seconds-per-target] [-r runs-per-target] [-k corpus-dir]
#                        [target ...]
#   Every target first runs each input of its committed corpus (fuzz/corpus/<target>/) once, then
#   fuzzes for the given seconds (default 4) or number of runs (both given: whichever ends first). New inputs go to <corpus-dir>/<target>
#   (default: a temporary folder, removed afterwards); the committed corpus is only read. A finding
#   is kept as <corpus-dir or build-dir>/funde/<target>/crash-… and the script ends with status 1.
#   Without targets, all targets listed in <build-dir>/fuzz/targets.txt run, one after the other,
#   each on one core at low priority. The last line per target gives the executions done.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-fuzz"
sekunden=""
laeufe=""
korpus=""
while getopts "d:t:r:k:" opt; do
  case "$opt" in
    d) build="$OPTARG" ;;
    t) sekunden="$OPTARG" ;;
    r) laeufe="$OPTARG" ;;
    k) korpus="$OPTARG" ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

liste="$build/fuzz/targets.txt"
[ -f "$liste" ] || { echo "fuzz.sh: $liste is missing; run scripts/setup-checks.sh first" >&2; exit 2; }

temp=""
if [ -z "$korpus" ]; then
  temp="$(mktemp -d "${TMPDIR:-/tmp}/korbly-fuzz-XXXXXX")"
  trap 'rm -rf "$temp"' EXIT
  korpus="$temp"
  funde="$build/funde"
else
  funde="$korpus/funde"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
command -v llvm-symbolizer-14 >/dev/null && export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-14)"

# The targets' private homes (the stores they write) go to memory when it can be had: a store's
# every commit waits for the disk otherwise, which made the store targets a third as fast.
ziel_tmp="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && ziel_tmp=/dev/shm

fehler=0
while IFS=$'\t' read -r name binary corpus dict; do
  [ -n "$name" ] || continue
  if [ "$#" -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then
    continue
  fi
  [ -x "$binary" ] || { echo "fuzz.sh: $binary is not built" >&2; fehler=1; continue; }
  mkdir -p "$korpus/$name" "$funde/$name"
  optionen=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "-artifact_prefix=$funde/$name/")
  [ -n "$dict" ] && optionen+=("-dict=$dict")
  [ -n "$laeufe" ] && optionen+=("-runs=$laeufe")
  if [ -n "$sekunden" ]; then optionen+=("-max_total_time=$sekunden")
  elif [ -z "$laeufe" ]; then optionen+=("-max_total_time=4"); fi
  log="$korpus/$name.log"
  # The committed inputs once each (a regression run), then the fuzzing itself.
  if ! TMPDIR="$ziel_tmp" nice "$binary" -runs=0 "${optionen[@]:0:4}" "$corpus" >"$log" 2>&1 \
     || ! TMPDIR="$ziel_tmp" nice "$binary" "${optionen[@]}" "$korpus/$name" "$corpus" >>"$log" 2>&1; then
    echo "fuzz.sh: $name FAILED (log: $log, inputs: $funde/$name/)" >&2
    grep -E '^(=== korbly fuzz|==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -5 >&2 || true
    [ -n "$temp" ] && cp "$log" "$funde/$name/" 
    fehler=1
    continue
  fi
  ausgefuehrt="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo '?')"
  echo "fuzz.sh: $name ok, $ausgefuehrt executions"
done <"$liste"
exit "$fehler"
