#!/usr/bin/env bash
# Installs what is missing, builds, and starts the terminal against the simulated board in a working
# directory prepared with sample settings, canned texts and coefficient files (./run by default).
#
#   tools/run.sh [-- varda-sim options]
#   tools/run.sh --audio [-- varda-modem options]   the sound-card board on the default devices
#
# It builds only the programs it starts, in a build folder of its own without tests and benchmarks
# (tools/test.sh builds those in ./build), so the window comes up without waiting for them.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-run
# What the run starts, and what it needs is built with it.
targets=(varda varda-sim)
if [ "${1:-}" = "--audio" ]; then
  targets+=(varda-modem)
fi

tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDA_WITH_TESTS=OFF -DVARDA_WITH_BENCH=OFF \
  >/dev/null
cmake --build "$build" -j "${VARDA_JOBS:-$(nproc)}" --target "${targets[@]}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "varda: no display available. Start it from a desktop session, or under Xvfb:" >&2
  echo "  xvfb-run -a tools/run.sh" >&2
  exit 1
fi

if [ "${1:-}" = "--audio" ]; then
  shift
  [ "${1:-}" = "--" ] && shift
  exec tools/run-with-sim.sh "$build" -- --audio "$@"
fi
exec tools/run-with-sim.sh "$build" "$@"
