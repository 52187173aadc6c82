#!/usr/bin/env bash
# Checks the in-window dialogs on real display servers, beside the offscreen widget tests:
#   1. Xvfb without any compositor or window manager (X11),
#   2. a headless Weston compositor with QT_QPA_PLATFORM=wayland.
# On each it runs the dialog and main page widget tests and writes a screenshot of an open dialog to
# build/tests/screenshots/display-<server>.png. Installs what it needs (Debian 12, as root).
# Usage: scripts/check-displays.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
pakete=(xvfb x11-apps imagemagick weston qt6-wayland)
fehlend=()
for p in "${pakete[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || fehlend+=("$p")
done
if ((${#fehlend[@]})); then
  SUDO=""; [[ $(id -u) -eq 0 ]] || SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends "${fehlend[@]}"
fi
tests="$build/tests/korbly_gui_tests"
[[ -x "$tests" ]] || { echo "check-displays: build $tests first (scripts/test.sh)" >&2; exit 1; }
bilder="$build/tests/screenshots"
mkdir -p "$bilder"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/korbly-displays-XXXXXX")"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$tmp"' EXIT
# The test that keeps a dialog open for a moment: the screenshot is taken meanwhile.
offen='DialogeTest.DialogsAreDrawnInsideTheWindowAndKeepInputFromWhatLiesBelow'
filter='DialogeTest.*:KorblyPageTest.*'
status=0

echo "== X11: Xvfb without compositor"
Xvfb :93 -screen 0 1024x768x24 >"$tmp/xvfb.log" 2>&1 & pids+=($!)
sleep 1
# Without a window manager nothing activates a window: the focus check inside a dialog is left out.
DISPLAY=:93 QT_QPA_PLATFORM=xcb "$tests" --gtest_filter="$filter:-$offen" --gtest_brief=1 || status=1
DISPLAY=:93 QT_QPA_PLATFORM=xcb "$tests" --gtest_filter="$offen" >/dev/null 2>&1 &
sleep 2
DISPLAY=:93 xwd -root -silent | convert xwd:- "$bilder/display-x11.png" && echo "screenshot: $bilder/display-x11.png"
wait $! || true

echo "== Wayland: headless Weston"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --use-pixman --socket=korbly-check --width=1024 --height=768 --debug \
  --idle-time=0 >"$tmp/weston.log" 2>&1 & pids+=($!)
sleep 2
export WAYLAND_DISPLAY=korbly-check
# A Wayland client cannot place its window or take the keyboard focus by itself: the tests that
# check the first window's position and the focus inside a dialog are X11/offscreen checks only.
QT_QPA_PLATFORM=wayland "$tests" --gtest_brief=1 --gtest_filter="$filter:-KorblyPageTest.FirstWindowFitsTheScreenAndTheEmptyListShowsWhole:KorblyPageTest.SupermarketChipRowScrollsByWheelAndFocusWithoutAClassicScrollBar:$offen" || status=1
QT_QPA_PLATFORM=wayland "$tests" --gtest_filter="$offen" >/dev/null 2>&1 &
sleep 2
(cd "$tmp" && timeout 10 weston-screenshooter && mv wayland-screenshot-*.png "$OLDPWD/$bilder/display-wayland.png") \
  && echo "screenshot: $bilder/display-wayland.png"
wait $! || true
exit $status
