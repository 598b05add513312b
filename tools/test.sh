#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. everything with g++, warnings as errors: the core, window, end-to-end and simulated-board tests,
#      the install check and the Debian package (lintian, and the programs used from the unpacked
#      package);
#   2. everything again with clang, warnings as errors, under AddressSanitizer and
#      UndefinedBehaviorSanitizer: the core, window and simulated-board tests;
#   3. the core, window and end-to-end tests again with clang under ThreadSanitizer: the link thread
#      answers the board's polls while the window's thread runs handlers, and the two meet only in
#      the CoreGate;
#   4. the fuzz build (clang, no Qt at all), each fuzz target for a bounded time (tools/fuzz.sh);
# and it checks that no C++ file of the repository is left out of every build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VARDA_JOBS:-$(nproc)}
fuzz_seconds=${VARDA_FUZZ_SECONDS:-30}

tools/install-deps.sh

echo "== build (g++, warnings are errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDA_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

echo "== core, window, end-to-end, simulated-board and sound-card tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== the Debian package: lintian, and the programs used from the unpacked package"
tools/package.sh
packaging/check-install.sh --deb "$(ls build-pkg/varda_*.deb)" build-pkg/check-deb

echo "== build (clang, warnings are errors, ASan/UBSan)"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARDA_SANITIZE=ON \
  -DVARDA_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"

echo "== core, window, simulated-board and sound-card tests under ASan/UBSan"
ctest --test-dir build-asan -L "core|qt|sim|audio" --output-on-failure -j "$jobs"

echo "== build (clang, warnings are errors, ThreadSanitizer)"
CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDA_TSAN=ON \
  -DVARDA_WITH_SIM=OFF -DVARDA_WITH_BENCH=OFF -DVARDA_WERROR=ON >/dev/null
cmake --build build-tsan -j "$jobs"

echo "== core, window and end-to-end tests under ThreadSanitizer"
# A race stops the program at once, so an end-to-end case fails with it; Qt's own libraries are not
# instrumented, and what they do inside is left to them (tools/tsan.supp).
# The logbook's window test is left out here: it starts helper programs (node, rigctld, udp_daemon)
# from a process that already runs threads, and clang 14's ThreadSanitizer runtime stops on its own
# check in the child of such a fork ("tsan_rtl.cpp:234"); that test has no link thread in it.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp" \
  ctest --test-dir build-tsan -L "core|qt|e2e" -E '^qt\.logbook$' --output-on-failure -j "$jobs"

echo "== fuzz targets, ${fuzz_seconds} s each"
VARDA_JOBS="$jobs" tools/fuzz.sh "$fuzz_seconds"

echo "== every C++ file in the repository is compiled by a build"
# The CMake files list their sources by name; one left out of every list would otherwise drop out
# without a word.
unbuilt=$(git ls-files '*.cpp' | while read -r file; do
  grep -qF "\"file\": \"$PWD/$file\"" build/compile_commands.json build-fuzz/compile_commands.json || echo "$file"
done)
if [ -n "$unbuilt" ]; then
  echo "not in any build: $unbuilt" >&2
  exit 1
fi

echo "== all tests passed"
