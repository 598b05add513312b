#!/usr/bin/env bash
# Installs what is missing, builds the programs as Debian builds them (its hardening flags, release
# optimisation, prefix /usr) in ./build-pkg, makes the Debian package there and checks it with lintian.
# Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VARDA_JOBS:-$(nproc)}
build=build-pkg

tools/install-deps.sh

eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# Given on the command line so that a build directory configured before takes them too; CMake reads
# no CPPFLAGS, where the fortified functions are asked for.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DVARDA_WITH_TESTS=OFF -DVARDA_WITH_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
rm -f "$build"/varda_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/varda_*.deb)

# Errors fail; warnings and notes are shown.
lintian --fail-on error --display-info "$package"
echo "$package"
