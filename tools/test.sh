#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the core, window and end-to-end
# tests, the simulated board's tests, the install check, the Debian package (lintian, and the programs
# used from the unpacked package), the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer in a build that has no Qt at all, and each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VARDA_JOBS:-$(nproc)}
fuzz_seconds=${VARDA_FUZZ_SECONDS:-30}

tools/install-deps.sh

echo "== build (warnings are errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDA_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

echo "== core, window, end-to-end and simulated-board tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== the Debian package: lintian, and the programs used from the unpacked package"
tools/package.sh
packaging/check-install.sh --deb "$(ls build-pkg/varda_*.deb)" build-pkg/check-deb

echo "== core tests under ASan/UBSan, built without Qt"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARDA_SANITIZE=ON -DVARDA_WERROR=ON \
  -DVARDA_WITH_QT=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DVARDA_WITH_SIM=OFF -DVARDA_WITH_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -L core --output-on-failure -j "$jobs"

echo "== fuzz targets, ${fuzz_seconds} s each"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDA_WITH_FUZZ=ON \
  -DVARDA_WITH_QT=OFF -DVARDA_WITH_SIM=OFF -DVARDA_WITH_TESTS=OFF -DVARDA_WITH_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  [ -d "$seeds" ] || seeds=""
  echo "-- $name"
  "$target" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" $seeds 2>&1 | tail -n 3
done

echo "== all tests passed"
