#!/usr/bin/env bash
# Long fuzzing: every target (or those named) for a long time, keeping what it finds between runs
# in build-fuzz/korpus/<target>/ (findings in build-fuzz/korpus/funde/<target>/).
#
# Usage: scripts/fuzz-long.sh [seconds-per-target, default 3600] [target ...]
#   FUZZ_RUNS=10000000 scripts/fuzz-long.sh 0 artikel_liste   stops after that many executions instead;
#   FUZZ_RUNS=10000000 scripts/fuzz-long.sh 7200 liste_csv     stops at whichever comes first.
# Targets run one after the other, each on one core at low priority; run several copies of this
# script with different targets to use more cores.
set -euo pipefail
# Low priority has to be asked of the scheduler's group too: with automatic grouping (the default
# kernel setting) a plain nice only counts inside one session, and long runs beside builds took two
# thirds of the machine from them. So the runs get a session of their own, and that group low priority.
if [ -z "${KORBLY_FUZZ_SITZUNG:-}" ] && command -v setsid >/dev/null; then
  export KORBLY_FUZZ_SITZUNG=1
  exec setsid --wait "$0" "$@"
fi
[ -w /proc/self/autogroup ] && { echo 19 > /proc/self/autogroup; } 2>/dev/null || true
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sekunden="${1:-3600}"
[ "$#" -gt 0 ] && shift
korpus="$here/build-fuzz/korpus"
# Long runs record no allocation stacks: AddressSanitizer keeps every distinct stack it records for
# the life of the process, and over millions of inputs of the list CSV target that alone outgrew the
# 2 GB limit (about 3 KB an input, while the target's own memory stays flat). Errors are still
# caught; re-run a finding with scripts/fuzz.sh (full stacks) to see where its memory came from.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1:malloc_context_size=0}"
mkdir -p "$korpus"
if [ -n "${FUZZ_RUNS:-}" ]; then
  if [ "$sekunden" -gt 0 ]; then
    exec "$here/scripts/fuzz.sh" -k "$korpus" -r "$FUZZ_RUNS" -t "$sekunden" "$@"
  fi
  exec "$here/scripts/fuzz.sh" -k "$korpus" -r "$FUZZ_RUNS" "$@"
fi
exec "$here/scripts/fuzz.sh" -k "$korpus" -t "$sekunden" "$@"
