#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mv_install_missing "${MV_BUILD_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DMV_BUILD_TESTS=OFF >/dev/null
cmake --build build

if [[ -x build/bin/movra32 ]]; then
  exec build/bin/movra32 "$@"
else
  echo "Built the libraries in build/bin; the program movra32 is not part of this build yet."
fi
