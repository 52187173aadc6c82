#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the program, its .desktop file, its
# AppStream metainfo and its icon lie where the freedesktop.org standards want them, that the
# desktop's own validators accept them, and that they name each other and the program consistently.
# Usage: installation_pruefen.sh build-dir app-id
set -euo pipefail
build="$1"
id="$2"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/korbly-install-XXXXXX")"
trap 'rm -rf "$prefix"' EXIT

fehler=0
falsch() { echo "FAIL: $*" >&2; fehler=1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

programm="$prefix/bin/korbly"
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
icon="$prefix/share/icons/hicolor/scalable/apps/$id.svg"

[ -x "$programm" ] || falsch "no program at bin/korbly"
for f in "$desktop" "$metainfo" "$icon"; do
  [ -f "$f" ] || falsch "missing ${f#"$prefix"/}"
done
[ "$fehler" -eq 0 ] || exit 1

# The validators: any error, warning or hint counts.
if ! ausgabe="$(desktop-file-validate "$desktop" 2>&1)" || [ -n "$ausgabe" ]; then
  falsch "desktop-file-validate: $ausgabe"
fi
if ! ausgabe="$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1)"; then
  falsch "appstreamcli validate: $ausgabe"
fi

# The .desktop file: both languages, the category, the icon and the program it starts.
wert() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
for schluessel in 'Name' 'Name\[de\]' 'Comment' 'Comment\[de\]'; do
  [ -n "$(wert "$schluessel")" ] || falsch "the .desktop file has no ${schluessel//\\/}"
done
[ "$(wert 'Comment')" != "$(wert 'Comment\[de\]')" ] || falsch "the German comment is the English one"
[[ "$(wert Categories)" == *"Utility;"* ]] || falsch "Categories without Utility"
[ "$(wert Icon)" = "$id" ] || falsch "Icon=$(wert Icon), the icon file is $id.svg"
[[ "$(wert MimeType)" == *"text/csv;"* ]] || falsch "MimeType without text/csv"
read -r -a befehl <<<"$(wert Exec)"
[ -x "$prefix/bin/${befehl[0]}" ] || falsch "Exec starts '${befehl[0]}', which is not installed in bin"
[[ " ${befehl[*]} " == *" %F "* ]] || falsch "Exec does not take files (%F)"

# The metainfo: its id, the launcher it describes and the program it provides.
xml() { xmllint --xpath "$1" "$metainfo" 2>/dev/null || true; }
[ "$(xml 'string(/component/id)')" = "$id" ] || falsch "metainfo id is '$(xml 'string(/component/id)')'"
[ "$(xml 'string(/component/launchable[@type="desktop-id"])')" = "$id.desktop" ] \
  || falsch "the metainfo launches '$(xml 'string(/component/launchable)')'"
binaer="$(xml 'string(/component/provides/binary)')"
[ -n "$binaer" ] && [ -x "$prefix/bin/$binaer" ] || falsch "the metainfo provides '$binaer', not installed in bin"
[ "$(xml 'string(/component/content_rating/@type)')" = "oars-1.1" ] || falsch "no OARS 1.1 content rating"
[ "$(xml 'count(/component/screenshots/screenshot)')" -ge 1 ] || falsch "no screenshot"
[ "$(xml 'count(/component/releases/release[@version and @date])')" -ge 1 ] || falsch "no release"

# The icon: an SVG document, square.
[ "$(xmllint --xpath 'local-name(/*)' "$icon" 2>/dev/null)" = "svg" ] || falsch "the icon is no SVG document"
[ "$(xmllint --xpath 'string(/*/@width)' "$icon")" = "$(xmllint --xpath 'string(/*/@height)' "$icon")" ] \
  || falsch "the icon is not square"

exit "$fehler"
