#!/usr/bin/env bash
# Installs the Debian 12 packages korbly needs (idempotent), then configures and builds.
# (clang 14 and its runtime are for the fuzz build of scripts/setup-checks.sh; appstream,
# desktop-file-utils and libxml2-utils check the installed desktop files, dpkg-dev's dpkg-shlibdeps
# finds the Debian package's dependencies; qt6-translations-l10n holds the toolkit's own texts;
# LibreOffice Calc is the outside reader and writer of the list CSV file in the integration tests;
# poppler-utils reads the printed list's PDF back in the tests;
# PocketSphinx and its US English model are the offline speech recogniser, espeak-ng and sox speak
# its test phrases; Qt Multimedia reads the microphone, and the dictation test plays into a private
# PulseAudio server.)
# Usage: scripts/setup.sh [build-dir]   (run as root, or with sudo available)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  qcoro-qt6-dev qtkeychain-qt6-dev
  nlohmann-json3-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-material-design-icons-iconfont fonts-noto-color-emoji fonts-dejavu-core
  dbus dbus-x11 gnome-keyring libsecret-tools
  qt6-translations-l10n appstream desktop-file-utils libxml2-utils dpkg-dev
  clang-14 libclang-rt-14-dev llvm-14
  libreoffice-calc-nogui poppler-utils
  pocketsphinx-en-us libpocketsphinx-dev espeak-ng sox
  qt6-multimedia-dev pulseaudio pulseaudio-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${KORBLY_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"
