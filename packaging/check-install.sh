#!/usr/bin/env bash
# Installs the programs into a scratch root and uses them from there as an operator would: checks the
# file list and the metadata, asks both programs for their help, lets the launcher make a station
# folder (and keep the operator's files on the next start), and starts the installed terminal in that
# folder against the installed simulated board until its start-up sequence has completed.
#
#   check-install.sh --build BUILD_DIR SCRATCH    install BUILD_DIR with DESTDIR, prefix /usr
#   check-install.sh --deb PACKAGE SCRATCH        unpack the Debian package
set -euo pipefail

fail() { echo "check-install: $*" >&2; exit 1; }
[ $# -eq 3 ] || fail "usage: check-install.sh (--build BUILD_DIR | --deb PACKAGE) SCRATCH"
source_kind=$1 source=$2 scratch=$3

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
root=$scratch/root
case "$source_kind" in
    --build) DESTDIR=$root cmake --install "$source" --prefix /usr >/dev/null ;;
    --deb) dpkg-deb -x "$source" "$root" ;;
    *) fail "unknown source $source_kind" ;;
esac

pids=()
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_all EXIT

echo "-- file list"
expected="./usr/bin/varda
./usr/bin/varda-modem
./usr/bin/varda-sim
./usr/bin/varda-station
./usr/share/applications/org.varda.terminal.desktop
./usr/share/doc/varda/changelog.gz
./usr/share/doc/varda/copyright
./usr/share/icons/hicolor/scalable/apps/org.varda.terminal.svg
./usr/share/lintian/overrides/varda
./usr/share/man/man1/varda-modem.1.gz
./usr/share/man/man1/varda-sim.1.gz
./usr/share/man/man1/varda-station.1.gz
./usr/share/man/man1/varda.1.gz
./usr/share/metainfo/org.varda.terminal.metainfo.xml
./usr/share/varda/Varda.ini
./usr/share/varda/cq.txt
./usr/share/varda/dez124.inc
./usr/share/varda/dez16.inc
./usr/share/varda/dez31.inc
./usr/share/varda/dez62.inc
./usr/share/varda/rig.txt"
actual=$(cd "$root" && find . \( -type f -o -type l \) | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual") || true)"
for program in varda varda-modem varda-sim varda-station; do
    [ -x "$root/usr/bin/$program" ] || fail "$program is not executable"
done
[ "$(wc -l <"$root/usr/share/varda/dez31.inc")" -eq 65 ] || fail "dez31.inc does not hold 65 taps"

echo "-- metadata"
desktop=$root/usr/share/applications/org.varda.terminal.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.varda.terminal.metainfo.xml"
# The validators check each file alone; the menu entry must also find its program and its icon.
# The entry and its action ("Varda on the sound card").
sed -n 's/^Exec=//p' "$desktop" | while read -r exec_line; do
    [ -x "$root/usr/bin/${exec_line%% *}" ] || fail "the desktop entry starts ${exec_line%% *}, which is not installed"
done
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon $icon is not installed"
for page in varda varda-modem varda-sim varda-station; do
    # man warns on stderr about anything it cannot lay out; a page must read cleanly.
    warnings=$(cd "$root/usr/share/man" && LC_ALL=C.UTF-8 MANWIDTH=80 \
        man --warnings -E UTF-8 -l "man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page $page: $warnings"
done

echo "-- help"
"$root/usr/bin/varda" --help | grep -q -- "--com2 DEVICE" || fail "varda --help shows no options"
"$root/usr/bin/varda" --help | grep -q "~/.local/share/varda" || fail "varda --help does not name the station folder"
"$root/usr/bin/varda-sim" --help | grep -q -- "--pty PATH" || fail "varda-sim --help shows no options"
"$root/usr/bin/varda-modem" --help | grep -q -- "--ptt CHOICE" || fail "varda-modem --help shows no options"

echo "-- station folder"
home=$scratch/home
station=$home/.local/share/varda
mkdir -p "$home"
launch() { env -u XDG_DATA_HOME HOME="$home" "$root/usr/bin/varda-station" "$@"; }
launch --help >/dev/null
for sample in "$root"/usr/share/varda/*; do
    cmp -s "$sample" "$station/$(basename "$sample")" || fail "the first start did not copy $(basename "$sample")"
done
# The operator's own settings stay; a file they deleted comes back as the sample.
printf '2\r\nq0tst\r\n400\r\n30\r\n1\r\n' >"$station/Varda.ini"
rm "$station/cq.txt"
launch --help >/dev/null
grep -q q0tst "$station/Varda.ini" || fail "the launcher replaced the operator's Varda.ini"
cmp -s "$root/usr/share/varda/cq.txt" "$station/cq.txt" || fail "the launcher did not bring back cq.txt"
XDG_DATA_HOME=$scratch/data HOME="$home" "$root/usr/bin/varda-station" --help >/dev/null
[ -f "$scratch/data/varda/Varda.ini" ] || fail "the launcher did not use XDG_DATA_HOME"

echo "-- the installed terminal against the installed simulated board"
link=$scratch/ttyVARDA
"$root/usr/bin/varda-sim" --pty "$link" --seed 1 2>"$scratch/sim.log" &
pids+=($!)
for _ in $(seq 50); do [ -L "$link" ] && break; sleep 0.1; done
[ -L "$link" ] || fail "the simulated board made no pseudo-terminal: $(cat "$scratch/sim.log")"
snapshot=$scratch/window.snapshot
env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
    "$root/usr/bin/varda-station" --com2 "$link" --no-version-box --snapshot "$snapshot" 2>"$scratch/varda.log" &
pids+=($!)
# The window shows when the start-up sequence has ended; the board identifies itself once it has the
# line, and the callsign shown is the one from the operator's Varda.ini.
started() {
    grep -qx "window.visible=1" "$snapshot" && grep -q "^panel8=.* found$" "$snapshot"
} 2>/dev/null
for _ in $(seq 300); do
    started && break
    kill -0 "${pids[1]}" 2>/dev/null || fail "the terminal stopped: $(cat "$scratch/varda.log")"
    sleep 0.1
done
started || fail "the start-up did not complete: $(cat "$snapshot" 2>/dev/null)"
grep -qx "text.MYCALL=Q0TST" "$snapshot" || fail "the terminal did not read the station folder's Varda.ini"
echo "check-install: all checks passed"
