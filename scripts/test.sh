#!/usr/bin/env bash
# Installs what korbly needs, builds it and runs every test (core, widgets offscreen, integration)
# inside a private D-Bus session, so the credential-store tests talk to a real Secret Service.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build"
exec dbus-run-session -- "$here/scripts/test-session.sh" "$here/build"
