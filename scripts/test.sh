#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mv_install_missing "${MV_BUILD_PACKAGES[@]}" "${MV_TEST_PACKAGES[@]}"

BUILD_DIR=${MV_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$BUILD_DIR" -G Ninja -DMV_SANITIZE=ON -DMV_BUILD_TESTS=ON -DMV_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600

# The capture dialog and its worker thread again under ThreadSanitizer: a
# small build of only the modules they need, beside the main one.
TSAN_DIR=${MV_TSAN_BUILD_DIR:-$BUILD_DIR-tsan}
cmake -S . -B "$TSAN_DIR" -G Ninja -DMV_SANITIZE_THREAD=ON -DMV_BUILD_TESTS=ON -DMV_BUILD_BENCH=OFF \
  "-DMV_MODULES=platform;capture/board2api;capture/board2dialog" >/dev/null
cmake --build "$TSAN_DIR" --target test_qel9700cap
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$TSAN_DIR" --output-on-failure -j "$(nproc)" --timeout 600 \
  -R '^(CaptureDialog2Test|BoardDialogTest)\.'

# CMake's default generator (Make), as `cmake -S . -B build` makes it, in a
# folder of its own, the build alone: the program with its libraries and the
# plug-in, and the fuzz targets, whose custom commands are where the two
# generators part (without sanitizers, as the default options are). The test
# programs are plain executables that the build above compiles already.
MAKE_DIR=${MV_MAKE_BUILD_DIR:-$BUILD_DIR-make}
cmake -S . -B "$MAKE_DIR" -G "Unix Makefiles" >/dev/null
cmake --build "$MAKE_DIR" -j "$(nproc)" --target movra32 MovraArithmeticFunc fuzz_targets >/dev/null
