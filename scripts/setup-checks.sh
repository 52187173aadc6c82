#!/usr/bin/env bash
# Configures and builds the two check builds beside the normal one (scripts/setup.sh installs the
# packages they need):
#   build-asan/  the core and every test of it, the widgets and the real program (all but the live
#                audio one) with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
#                (KORBLY_SANITIZE=ON, the default compiler)
#   build-fuzz/  the core and the fuzz targets of fuzz/ with clang 14's libFuzzer (KORBLY_FUZZ=ON)
# Usage: scripts/setup-checks.sh [asan|fuzz ...]   (both without arguments)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
# The tests run once at build time to list themselves: under the sanitizers' settings as well.
source "$here/scripts/sanitizer-env.sh"

builds=("$@")
[ "${#builds[@]}" -gt 0 ] || builds=(asan fuzz)
for b in "${builds[@]}"; do
  case "$b" in
    asan)
      cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKORBLY_SANITIZE=ON -DKORBLY_BUILD_BENCH=OFF -DKORBLY_BUILD_GUI_TESTS=ON ${KORBLY_CMAKE_ARGS:-}
      cmake --build "$here/build-asan" --parallel "$jobs" \
        --target korbly_core_tests korbly_integration_tests korbly_gui_tests korbly_programm_tests
      ;;
    fuzz)
      cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++-14 -DKORBLY_FUZZ=ON ${KORBLY_CMAKE_ARGS:-}
      cmake --build "$here/build-fuzz" --parallel "$jobs" --target korbly_fuzz
      ;;
    *) echo "setup-checks.sh: unknown build '$b' (asan or fuzz)" >&2; exit 2 ;;
  esac
done
