#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mv_install_missing "${MV_BUILD_PACKAGES[@]}"

# A build folder keeps the generator it was first made with (cmake refuses
# another), so only a new one is made with Ninja.
generator=(-G Ninja)
[[ -f build/CMakeCache.txt ]] && generator=()
cmake -S . -B build "${generator[@]}" -DMV_BUILD_TESTS=OFF >/dev/null

if ! cmake --build build || [[ ! -x build/bin/movra32 ]]; then
  echo "The build failed: build/bin/movra32 was not made (see the messages above)." >&2
  exit 1
fi
exec build/bin/movra32 "$@"
