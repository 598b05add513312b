#!/usr/bin/env bash
# Starts the terminal against the simulated board.
#
#   tools/run-with-sim.sh [BUILD_DIR] [RUN_DIR] [-- varda-sim options...]
#
# BUILD_DIR (default ./build) holds the built programs (sim/varda-sim, app/qt/varda). RUN_DIR (default
# ./run) becomes the terminal's working directory: it gets the sample Varda.ini, cq.txt and rig.txt
# (files already there are kept, so local edits survive) and freshly made dez*.inc coefficient files.
# The simulated board runs on a pseudo-terminal linked at RUN_DIR/ttyVARDA, the terminal is started
# there with --com2 pointing at it, and the board is stopped when the terminal exits.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=./build
run=./run
[ $# -gt 0 ] && [ "$1" != "--" ] && { build=$1; shift; }
[ $# -gt 0 ] && [ "$1" != "--" ] && { run=$1; shift; }
[ $# -gt 0 ] && [ "$1" = "--" ] && shift
sim_args=("$@")

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run-with-sim: no display. The terminal is a window program and needs a graphical session" >&2
  echo "(neither DISPLAY nor WAYLAND_DISPLAY is set). Start it from a desktop, or under a virtual" >&2
  echo "display:  xvfb-run -a tools/run-with-sim.sh $build $run" >&2
  exit 1
fi

sim=$build/sim/varda-sim
varda=
for candidate in "$build/app/qt/varda" "$build/varda"; do
  if [ -x "$candidate" ]; then varda=$candidate; break; fi
done
if [ ! -x "$sim" ]; then
  echo "run-with-sim: $sim not found; build first (cmake --build $build)" >&2
  exit 1
fi
if [ -z "$varda" ]; then
  echo "run-with-sim: the terminal program (varda) is not in $build; build it with Qt (VARDA_WITH_QT=ON)" >&2
  exit 1
fi
mkdir -p "$run"
run=$(cd "$run" && pwd)
sim=$(cd "$(dirname "$sim")" && pwd)/$(basename "$sim")
varda=$(cd "$(dirname "$varda")" && pwd)/$(basename "$varda")
for sample in Varda.ini cq.txt rig.txt; do
  [ -e "$run/$sample" ] || cp "$root/sim/samples/$sample" "$run/$sample"
done
python3 "$root/tools/make_coefficients.py" --out "$run" >/dev/null

link=$run/ttyVARDA
"$sim" --pty "$link" "${sim_args[@]}" &
sim_pid=$!
stop_sim() {
  if kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap stop_sim EXIT INT TERM

for _ in $(seq 50); do
  [ -L "$link" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { echo "run-with-sim: the simulated board did not start" >&2; exit 1; }
  sleep 0.1
done
[ -L "$link" ] || { echo "run-with-sim: no pseudo-terminal at $link" >&2; exit 1; }

status=0
(cd "$run" && "$varda" --com2 "$link") || status=$?
exit "$status"
