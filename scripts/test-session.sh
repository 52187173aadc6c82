#!/usr/bin/env bash
# Runs inside the private D-Bus session started by scripts/test.sh.
#
# Starts a Secret Service (gnome-keyring-daemon) on that session bus, with its keyring files and
# control socket in a temporary folder and its "login" collection created and unlocked, so the
# credential-store tests can store keys without a password prompt. It ends with the session bus.
# Usage: test-session.sh build-dir [sanitizer-build-dir]
set -euo pipefail
build="$1"
asan_build="${2:-}"
export QT_QPA_PLATFORM=offscreen

keyring_home="$(mktemp -d "${TMPDIR:-/tmp}/korbly-keyring-XXXXXX")"
trap 'rm -rf "$keyring_home"' EXIT
mkdir -p "$keyring_home/data" "$keyring_home/run"
chmod 700 "$keyring_home/run"

# Anything the bus starts on demand (a Secret Service asked for before ours runs) gets the same
# temporary folders, never the real ones of the person running the tests.
dbus-send --session --type=method_call --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.UpdateActivationEnvironment \
  "dict:string:string:HOME,$keyring_home,XDG_DATA_HOME,$keyring_home/data,XDG_RUNTIME_DIR,$keyring_home/run" \
  || echo "test-session: could not set the activation environment" >&2

if command -v gnome-keyring-daemon >/dev/null; then
  # --unlock reads the password from stdin and creates the "login" collection with it when there is
  # none; it then serves as the default collection. What the daemon prints (NAME=value lines) is
  # exported for the tests.
  if keyring_env="$(printf 'test' | env HOME="$keyring_home" XDG_DATA_HOME="$keyring_home/data" \
        XDG_RUNTIME_DIR="$keyring_home/run" \
        gnome-keyring-daemon --replace --daemonize --unlock --components=secrets)"; then
    while IFS= read -r line; do
      case "$line" in
        [A-Z_]*=*) export "${line?}" ;;
      esac
    done <<<"$keyring_env"
  else
    echo "test-session: gnome-keyring-daemon did not start" >&2
  fi
  # Wait until the service owns its name, then check that its default collection exists.
  for _ in $(seq 1 50); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
      break
    fi
    sleep 0.1
  done
  dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
      org.freedesktop.Secret.Service.ReadAlias string:default 2>/dev/null | grep -q '/collection/' \
    || echo "test-session: the Secret Service has no default collection" >&2
else
  echo "test-session: gnome-keyring-daemon is missing; the credential-store tests will fail" >&2
fi

ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
if [ -n "$asan_build" ]; then
  source "$(dirname "${BASH_SOURCE[0]}")/sanitizer-env.sh"
  ctest --test-dir "$asan_build" --output-on-failure -j"$(nproc)"
fi
