#!/usr/bin/env bash
# Installs what korbly needs, builds it and starts it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build"
exec "$here/build/src/korbly" "$@"
