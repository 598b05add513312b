#!/usr/bin/env bash
# Takes the pictures in docs/ from the real program against the simulated board, on a virtual display:
#
#   xvfb-run -a -s "-screen 0 1400x1200x24" tools/screenshots.sh [BUILD_DIR]
#
# The terminal starts with the waterfall open and callsigns from the text on (per-user settings and the
# station folder in a temporary folder, nothing of the operator's own touched), calls CQ with the
# sample cq.txt, and once a station of the simulated band has answered the CQ, the main window (with
# the answer's line tinted) goes to docs/window-called.png and the waterfall to docs/waterfall.png.
# Then the answering station is logged: the "Log QSO" dialog, filled in as the operator would, goes to
# docs/log-qso.png, and the logbook (a few earlier QSOs from a sample log.adi, and this one) to
# docs/logbook.png.
# Last, on the sound-card board: inside a private sound server (tests/audio/on_test_air.sh) two of the
# regression recordings are played into the null sink that stands for the radio's receive audio,
# varda-modem receives them, and the main window with their text and the signal on its spectrum goes
# to docs/window-air.png.
# Needs xdotool, to dismiss the version box and press CQ, and paplay (pulseaudio-utils).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
air=
if [ "${1:-}" = "--air" ]; then
  air=1
  shift
fi
build=$(cd "${1:-$root/build}" && pwd)
command -v xdotool >/dev/null || { echo "screenshots: needs xdotool (apt-get install xdotool)" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "screenshots: no display; run it under xvfb-run (see the top of this file)" >&2; exit 1; }

work=$(mktemp -d)
run_pid=
stop() {
  if [ -n "$run_pid" ] && kill -0 "$run_pid" 2>/dev/null; then
    kill "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT
mkdir -p "$work/config/varda" "$work/data"
printf '[extras]\nwaterfall=true\ncallsigns=true\nlog=true\n[logbook]\ndialHz=14070000\n' >"$work/config/varda/varda.conf"
# Earlier QSOs in the log, so the logbook shows more than one line.
mkdir -p "$work/data/varda"
{
  printf 'Varda logbook\n<ADIF_VER:5>3.1.4 <PROGRAMID:5>Varda <EOH>\n'
  while read -r call date time freq band sub name qth; do
    printf '<CALL:%d>%s <QSO_DATE:8>%s <TIME_ON:6>%s <QSO_DATE_OFF:8>%s <TIME_OFF:6>%s <BAND:%d>%s <FREQ:%d>%s ' \
      ${#call} "$call" "$date" "$time" "$date" "$time" ${#band} "$band" ${#freq} "$freq"
    printf '<MODE:3>PSK <SUBMODE:%d>%s <RST_SENT:3>599 <RST_RCVD:3>599 <NAME:%d>%s <QTH:%d>%s <STATION_CALLSIGN:5>Q0OPR <EOR>\n' \
      ${#sub} "$sub" ${#name} "$name" ${#qth} "$qth"
  done <<'LOG'
DL1ABC 20261212 181502 14.071250 20m PSK31 Hans Berlin
G4ABC 20261213 092011 7.041000 40m QPSK31 Peter York
K1AB 20261214 210533 14.071500 20m PSK63 Bob Boston
9A2XY 20261215 173048 3.581000 80m PSK31 Ivo Zagreb
VK2/G4XYZ 20261215 080112 21.071000 15m PSK125 John Sydney
LOG
} >"$work/data/varda/log.adi"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

window() {  # the id of the window whose title matches
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "screenshots: no window \"$1\"; see $work/run.log" >&2
  exit 1
}
grab() {  # window id, picture
  eval "$(xdotool getwindowgeometry --shell "$1")"
  "$build/tools/grab-screen" "$2" "$X" "$Y" "$WIDTH" "$HEIGHT"
  echo "screenshots: $2"
}

if [ -n "$air" ]; then
  # The sound-card board on the private server's sinks, keyed by VOX (nothing to key here).
  "$root/tools/run-with-sim.sh" "$build" "$work/run" -- --audio --rx-device rx.monitor --tx-device tx \
    >"$work/run.log" 2>&1 &
  run_pid=$!
  version=$(window '^Varda$')
  xdotool windowfocus --sync "$version" key Return
  main=$(window '^Varda  Multi')
  sleep 3
  # A CQ at -8 dB SNR 5 Hz off, then an answer at 0 dB beside a stronger station 100 Hz up, each 8 kHz
  # recording converted by the server on its way into the sink. The picture is taken while the
  # answer still plays, so its signal stands on the spectrum beside the text.
  paplay --device=rx "$root/tests/sim/recordings/bpsk31_white.wav"
  paplay --device=rx "$root/tests/sim/recordings/bpsk31_qrm.wav" &
  player=$!
  for _ in $(seq 300); do
    grep -qs 'QB2ABC de QA1XYZ' "$work"/data/varda/log-*.txt && break
    sleep 0.1
  done
  grep -qs 'QB2ABC de QA1XYZ' "$work"/data/varda/log-*.txt || { echo "screenshots: nothing received on the sound card" >&2; exit 1; }
  grab "$main" "$root/docs/window-air.png"
  wait "$player"
  xdotool windowfocus --sync "$main" key alt+x
  wait "$run_pid"
  exit 0
fi

# A busy band; the seed makes it the same band every time.
"$root/tools/run-with-sim.sh" "$build" "$work/run" -- --stations 12 --seed 5 >"$work/run.log" 2>&1 &
run_pid=$!

version=$(window '^Varda$')
xdotool windowfocus --sync "$version" key Return
main=$(window '^Varda  Multi')
waterfall=$(window '^Waterfall$')

# Some band first, so the waterfall has history; then CQ (Alt+C) and wait for the answer.
sleep 20
xdotool windowfocus --sync "$main" key alt+c
for _ in $(seq 120); do
  grep -qs 'Q0OPR Q0OPR de' "$work"/data/varda/log-*.txt && break
  sleep 1
done
grep -qs 'Q0OPR Q0OPR de' "$work"/data/varda/log-*.txt || { echo "screenshots: nobody answered the CQ" >&2; exit 1; }
sleep 2

grab "$main" "$root/docs/window-called.png"
grab "$waterfall" "$root/docs/waterfall.png"

# Log the answering station: "&Extras" > "Log &QSO...", its call typed in, a name and a comment.
caller=$(grep -ho 'Q0OPR Q0OPR de Q[0-9A-Z]*' "$work"/data/varda/log-*.txt | head -1 | awk '{print $4}')
xdotool windowfocus --sync "$main" key alt+e q
dialog=$(window '^Log QSO$')
xdotool windowfocus --sync "$dialog" type --delay 20 "$caller"
xdotool key --delay 20 alt+n
xdotool type --delay 20 "Ann"
xdotool key --delay 20 alt+o
xdotool type --delay 20 "first QSO on the simulated band"
sleep 1
grab "$dialog" "$root/docs/log-qso.png"
xdotool key Return
sleep 1
xdotool windowfocus --sync "$main" key alt+e b
logbook=$(window '^Logbook')
sleep 1
grab "$logbook" "$root/docs/logbook.png"
# E&XIT ends the terminal, and the run ends the simulated board with it.
xdotool windowfocus --sync "$main" key alt+x
wait "$run_pid"
run_pid=

# The sound-card board, inside a private sound server of its own.
# (which keeps the caller's display from its commands: it is handed on by name).
"$root/tests/audio/on_test_air.sh" env DISPLAY="$DISPLAY" "$0" --air "$build"
