#!/usr/bin/env bash
# Makes the regression set of recordings again from its table (Recordings.h): the band's own rows
# straight from the simulated band, the sound card's rows through a PulseAudio loopback on a private
# test air (tests/audio/on_test_air.sh). Each of those is the band's audio played into the air's
# "rx" null sink (48 kHz mono) and recorded from its monitor as mono 16-bit WAV at the row's rate,
# the recorder started 50 ms before the player so the file opens on the card's silence.
#   tests/sim/recordings/make-recordings.sh [BUILD_DIR]     (default: build)
# BUILD_DIR must hold sim_make_recordings (cmake --build BUILD_DIR --target sim_make_recordings).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
maker="$build/tests/sim/sim_make_recordings"
[ -x "$maker" ] || { echo "no $maker: build the target sim_make_recordings first" >&2; exit 1; }

band=$(mktemp -d /tmp/varda-recordings.XXXXXX)
trap 'rm -rf "$band"' EXIT
"$maker" "$here" "$band" > "$band/card-rows"

record() {  # NAME RATE: the band's audio of NAME through the loopback, recorded at RATE
  local name=$1 rate=$2 recorder
  parec --device=rx.monitor --rate="$rate" --channels=1 --format=s16le --file-format=wav \
    --latency-msec=20 "$here/$name.wav" &
  recorder=$!
  sleep 0.05
  paplay --device=rx "$band/$name.wav"
  sleep 0.3  # what the sink still holds reaches the monitor
  kill -INT "$recorder"
  wait "$recorder" || true
  echo "$name.wav: $(stat -c %s "$here/$name.wav") bytes at $rate Hz"
}
export -f record
export here band

"$root/tests/audio/on_test_air.sh" bash -c '
  set -euo pipefail
  while read -r name rate; do record "$name" "$rate"; done < "$band/card-rows"
'
