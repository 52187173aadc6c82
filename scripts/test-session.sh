#!/usr/bin/env bash
# Runs inside the private D-Bus session started by scripts/test.sh.
set -euo pipefail
build="$1"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
