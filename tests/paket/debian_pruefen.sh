#!/usr/bin/env bash
# Makes the Debian package of the build with CPack and checks its contents and that it declares the
# libraries the program needs (found by dpkg-shlibdeps) and the ones it loads at run time.
# Usage: debian_pruefen.sh build-dir app-id
set -euo pipefail
build="$1"
id="$2"
ordner="$(mktemp -d "${TMPDIR:-/tmp}/korbly-deb-XXXXXX")"
trap 'rm -rf "$ordner"' EXIT

fehler=0
falsch() { echo "FAIL: $*" >&2; fehler=1; }

(cd "$ordner" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$ordner" >/dev/null)
shopt -s nullglob
pakete=("$ordner"/korbly_*.deb)
[ "${#pakete[@]}" -eq 1 ] || { echo "FAIL: expected one korbly_*.deb, found ${#pakete[@]}" >&2; exit 1; }
paket="${pakete[0]}"

inhalt="$(dpkg-deb -c "$paket" | awk '{print $6}')"
for pfad in ./usr/bin/korbly "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
            "./usr/share/icons/hicolor/scalable/apps/$id.svg"; do
  grep -qxF "$pfad" <<<"$inhalt" || falsch "the package lacks $pfad"
done

abhaengig="$(dpkg-deb -f "$paket" Depends)"
for name in libqt6widgets6 libqt6dbus6 libsqlite3-0 libc6 qt6-qpa-plugins; do
  grep -q "\b$name\b" <<<"$abhaengig" || falsch "Depends lacks $name: $abhaengig"
done
[ "$(dpkg-deb -f "$paket" Package)" = "korbly" ] || falsch "the package is not called korbly"

exit "$fehler"
