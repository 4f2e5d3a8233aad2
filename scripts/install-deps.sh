#!/usr/bin/env bash
# Installs every build, run and test dependency from Debian's packages, and the bundled fonts.
# Idempotent: quiet when everything is already present.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-qpa-plugins
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qt-labs-platform qml6-module-qttest
  qml6-module-qt5compat-graphicaleffects
  qt6-charts-dev qml6-module-qtcharts qt6-svg-dev libqt6svg6 qt6-l10n-tools
  qcoro-qt6-dev libsqlite3-dev nlohmann-json3-dev libxlsxwriter-dev libphonenumber-dev
  libsodium-dev qtkeychain-qt6-dev libgrpc++-dev protobuf-compiler-grpc libprotobuf-dev protobuf-compiler libbenchmark-dev libhpdf-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 poppler-utils nodejs openjdk-17-jre-headless openssl ca-certificates
  fonts-material-design-icons-iconfont fonts-noto-color-emoji qt6-translations-l10n
  dbus-daemon dbus-bin dunst libxcb1-dev libfontconfig-dev at-spi2-core python3-pyatspi xdg-utils
  e2fsprogs mount
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

"$here/fetch-fonts.sh"

# Google's document store emulator, which the cloud suites run on with firestore.rules, comes from
# Google's own package repository (packages.cloud.google.com/apt), not Debian's.
if ! dpkg-query -W -f='${Status}' google-cloud-cli-firestore-emulator 2>/dev/null | grep -q "install ok installed"; then
  echo "Missing: google-cloud-cli-firestore-emulator (from Google's apt repository, packages.cloud.google.com/apt," >&2
  echo "  suite cloud-sdk): the cloud suites run on it. After adding that repository: apt-get install google-cloud-cli-firestore-emulator" >&2
fi
