#!/usr/bin/env bash
# Runs a command on a private test air: a PulseAudio server of its own (user mode, anonymous native
# socket in a private runtime folder, no configuration read) with two mono 48 kHz null sinks, "rx" (the
# radio's receive audio) and "tx" (its transmit audio), and hamlib's rig control daemon with the dummy
# rig (PTT through CAT) on 127.0.0.1, standing for the radio. The command finds them through
#   PULSE_SERVER           unix:<folder>/native
#   VARDA_TEST_RIGCTLD     127.0.0.1:<port>
#   VARDA_TEST_AIR         the private folder (server log, rigctld's pid file)
# Silence plays into both sinks all the time: a null sink's monitor delivers nothing while nothing
# plays into it, and the capture stream's clock paces the board.
set -euo pipefail

air=$(mktemp -d /tmp/varda-air.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$air"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$air" HOME="$air" PULSE_SERVER="unix:$air/native"
unset DISPLAY PULSE_SINK PULSE_SOURCE || true
sink="rate=48000 channels=1 format=s16le"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$air/pulse.log" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$air/native" \
  -L "module-null-sink sink_name=rx $sink sink_properties=device.description=Receive-audio" \
  -L "module-null-sink sink_name=tx $sink sink_properties=device.description=Transmit-audio" &
pids+=($!)
echo "${pids[0]}" > "$air/pulse.pid"
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.05
done
pactl info >/dev/null
pactl set-default-sink tx
pactl set-default-source rx.monitor
for s in rx tx; do
  pacat --playback --device="$s" --rate=48000 --channels=1 --format=s16le --latency-msec=100 /dev/zero &
  pids+=($!)
done

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rigctld -m 1 -P RIG -T 127.0.0.1 -t "$port" &
rigpid=$!
pids+=($rigpid)
echo "$rigpid" > "$air/rigctld.pid"
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port))" 2>/dev/null && break
  sleep 0.05
done
export VARDA_TEST_RIGCTLD="127.0.0.1:$port" VARDA_TEST_AIR="$air"

"$@"
