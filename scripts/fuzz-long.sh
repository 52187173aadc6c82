#!/usr/bin/env bash
# Long fuzzing: every target (or those named) for a long time, keeping what it finds between runs
# in build-fuzz/korpus/<target>/ (findings in build-fuzz/korpus/funde/<target>/).
#
# Usage: scripts/fuzz-long.sh [seconds-per-target, default 3600] [target ...]
#   FUZZ_RUNS=10000000 scripts/fuzz-long.sh 0 artikel_liste   stops after that many executions instead.
# Targets run one after the other, each on one core at low priority; run several copies of this
# script with different targets to use more cores.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sekunden="${1:-3600}"
[ "$#" -gt 0 ] && shift
korpus="$here/build-fuzz/korpus"
mkdir -p "$korpus"
if [ -n "${FUZZ_RUNS:-}" ]; then
  exec "$here/scripts/fuzz.sh" -k "$korpus" -r "$FUZZ_RUNS" "$@"
fi
exec "$here/scripts/fuzz.sh" -k "$korpus" -t "$sekunden" "$@"
