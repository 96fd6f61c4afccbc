#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
# Sourced by run.sh and test.sh.
set -euo pipefail

MV_BUILD_PACKAGES=(cmake ninja-build make g++ pkg-config qt6-base-dev qt6-translations-l10n libgl-dev fonts-noto-cjk
  libgtest-dev libgmock-dev libbenchmark-dev libopencv-dev)
MV_TEST_PACKAGES=(python3 python3-numpy python3-scipy python3-pil python3-opencv
  libtiff-tools imagemagick clang libclang-rt-14-dev locales xvfb xauth xdotool xclip x11-utils openbox
  tesseract-ocr e2fsprogs util-linux)

mv_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
