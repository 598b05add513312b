#!/usr/bin/env bash
# Starts the terminal against the simulated board.
#
#   tools/run-with-sim.sh [BUILD_DIR] [RUN_DIR] [-- [--network[=rfc2217]] varda-sim options...]
#   tools/run-with-sim.sh [BUILD_DIR] [RUN_DIR] -- --audio [varda-modem options...]
#
# BUILD_DIR (default ./build) holds the built programs (programs/varda-sim/varda-sim, programs/varda/varda). RUN_DIR (default
# ./run) becomes the terminal's working directory: it gets the sample Varda.ini, cq.txt and rig.txt
# (files already there are kept, so local edits survive) and freshly made dez*.inc coefficient files.
# The simulated board runs on a pseudo-terminal linked at RUN_DIR/ttyVARDA, the terminal is started
# there with --com2 pointing at it, and the board is stopped when the terminal exits.
#
# --network puts ser2net between them, as a station with the board on another machine has it: ser2net
# serves the board's pseudo-terminal on 127.0.0.1 at a free port (raw TCP; --network=rfc2217 for Telnet
# with serial control), with its configuration and log in RUN_DIR, and the terminal gets --com2
# socket://127.0.0.1:PORT (or rfc2217://...). ser2net is stopped with the board.
#
# --audio starts the sound-card board (varda-modem) instead, on the sound server's default devices
# unless its options name others, with PTT by VOX unless they say otherwise; its messages go to
# RUN_DIR/varda-modem.log.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=./build
run=./run
[ $# -gt 0 ] && [ "$1" != "--" ] && { build=$1; shift; }
[ $# -gt 0 ] && [ "$1" != "--" ] && { run=$1; shift; }
[ $# -gt 0 ] && [ "$1" = "--" ] && shift
network=
audio=
sim_args=()
for arg in "$@"; do
  case "$arg" in
    --network|--network=raw) network=raw ;;
    --network=rfc2217) network=rfc2217 ;;
    --network=*) echo "run-with-sim: --network takes raw or rfc2217, not ${arg#--network=}" >&2; exit 2 ;;
    --audio) audio=1 ;;
    *) sim_args+=("$arg") ;;
  esac
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run-with-sim: no display. The terminal is a window program and needs a graphical session" >&2
  echo "(neither DISPLAY nor WAYLAND_DISPLAY is set). Start it from a desktop, or under a virtual" >&2
  echo "display:  xvfb-run -a tools/run-with-sim.sh $build $run" >&2
  exit 1
fi

sim=$build/programs/varda-sim/varda-sim
varda=
for candidate in "$build/programs/varda/varda" "$build/varda"; do
  if [ -x "$candidate" ]; then varda=$candidate; break; fi
done
if [ -n "$audio" ]; then
  sim=
  for candidate in "$build/programs/varda-modem/varda-modem" "$build/varda-modem"; do
    if [ -x "$candidate" ]; then sim=$candidate; break; fi
  done
  if [ -z "$sim" ]; then
    echo "run-with-sim: varda-modem is not in $build; build it with libpulse-dev installed (VARDA_WITH_AUDIO=ON)" >&2
    exit 1
  fi
fi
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
  [ -e "$run/$sample" ] || cp "$root/samples/$sample" "$run/$sample"
done
python3 "$root/tools/make_coefficients.py" --out "$run" >/dev/null

link=$run/ttyVARDA
if [ -n "$audio" ]; then
  link=$run/ttyMODEM
  echo "run-with-sim: the sound-card board's messages go to $run/varda-modem.log" >&2
  "$sim" --pty "$link" "${sim_args[@]+"${sim_args[@]}"}" 2>"$run/varda-modem.log" &
else
  "$sim" --pty "$link" "${sim_args[@]+"${sim_args[@]}"}" &
fi
sim_pid=$!
server_pid=
stop_all() {
  for pid in $server_pid $sim_pid; do
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
}
trap stop_all EXIT INT TERM

for _ in $(seq 50); do
  [ -L "$link" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { echo "run-with-sim: the simulated board did not start" >&2; exit 1; }
  sleep 0.1
done
[ -L "$link" ] || { echo "run-with-sim: no pseudo-terminal at $link" >&2; exit 1; }

device=$link
if [ -n "$network" ]; then
  ser2net=$(command -v ser2net || true)
  for candidate in /usr/sbin/ser2net /usr/local/sbin/ser2net; do
    [ -z "$ser2net" ] && [ -x "$candidate" ] && ser2net=$candidate
  done
  [ -n "$ser2net" ] || { echo "run-with-sim: ser2net is not installed (tools/install-deps.sh installs it)" >&2; exit 1; }
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  accepter="tcp,127.0.0.1,$port"
  device=socket://127.0.0.1:$port
  if [ "$network" = rfc2217 ]; then
    accepter="telnet(rfc2217),tcp,127.0.0.1,$port"
    device=rfc2217://127.0.0.1:$port
  fi
  printf '%s\n' "connection: &board" "  accepter: $accepter" "  connector: serialdev,$link,115200n81,local" \
    "  options:" "    chardelay: false" "    kickolduser: true" >"$run/ser2net.yaml"
  # In the foreground, without UUCP lock files (they need a system folder).
  "$ser2net" -n -u -c "$run/ser2net.yaml" -P "$run/ser2net.pid" >"$run/ser2net.log" 2>&1 &
  server_pid=$!
  listening=$(printf '0100007F:%04X' "$port")
  for _ in $(seq 50); do
    awk -v a="$listening" '$2 == a && $4 == "0A" { found = 1 } END { exit !found }' /proc/net/tcp && break
    kill -0 "$server_pid" 2>/dev/null || { echo "run-with-sim: ser2net did not start; see $run/ser2net.log" >&2; exit 1; }
    sleep 0.1
  done
  echo "run-with-sim: ser2net serves the board at $device (configuration in $run/ser2net.yaml)" >&2
fi

status=0
(cd "$run" && "$varda" --com2 "$device") || status=$?
exit "$status"
