#!/usr/bin/env bash
# Installs what korbly needs, builds it and runs every test (core, widgets offscreen, integration)
# inside a private D-Bus session, so the credential-store tests talk to a real Secret Service. Then
# the same core and integration tests in the sanitizer build, and a short run of every fuzz target.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build"
"$here/scripts/setup-checks.sh"
dbus-run-session -- "$here/scripts/test-session.sh" "$here/build" "$here/build-asan"
exec "$here/scripts/fuzz.sh" -d "$here/build-fuzz" -t 4
