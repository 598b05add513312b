#!/usr/bin/env bash
# Line coverage of the code each fuzz target reads into, from its seeds and its kept corpus (run
# tools/fuzz.sh first for more than the seeds):
#   [VARDA_FUZZ_CORPUS=DIR] tools/fuzz-coverage.sh [TARGET...]
# The corpus of target T is DIR/T, by default build-fuzz/corpus/T (the one tools/fuzz.sh keeps).
# Builds the targets once more with clang's source-based coverage (build-fuzz-cov), runs every input
# once, and prints llvm-cov's report for the target's files.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VARDA_JOBS:-$(nproc)}
build="build-fuzz-cov"
corpora=${VARDA_FUZZ_CORPUS:-build-fuzz/corpus}
targets=("$@")

# The files each target is there to read into.
files_of() {
  case "$1" in
    settings_reader) echo app/SettingsReader.cpp ground/TextFile.cpp ;;
    startup) echo app/Startup.cpp app/SettingsReader.cpp app/PortSelection.cpp ground/TextFile.cpp ;;
    stream_decoder) echo link/StreamDecoder.cpp link/CommandChannel.cpp display/ReceivedText.cpp \
      display/Spectrum.cpp display/StatusBar.cpp display/TuningDial.cpp app/Terminal.cpp ;;
    coefficient_reader) echo link/CoefficientFile.cpp ground/TextFile.cpp ;;
    reply_parser) echo board/ReplyParser.cpp ;;
    telnet_codec) echo app/qt/TelnetCodec.cpp ;;
    *) echo "unknown target $1" >&2; return 1 ;;
  esac
}

echo "== coverage build"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDA_WITH_FUZZ=ON \
  -DVARDA_WITH_QT=OFF -DVARDA_WITH_SIM=ON -DVARDA_WITH_TESTS=OFF \
  -DVARDA_WITH_BENCH=OFF -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build "$build" -j "$jobs"
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/fuzz/fuzz_*; do targets+=("${program#"$build"/fuzz/fuzz_}"); done
fi

rm -rf "$build/profiles"
mkdir -p "$build/profiles"
for name in "${targets[@]}"; do
  inputs=()
  for dir in "fuzz/seeds/$name" "$build/fuzz/seeds/$name" "$corpora/$name"; do
    [ -d "$dir" ] && inputs+=("$dir")
  done
  profile="$build/profiles/$name"
  LLVM_PROFILE_FILE="$profile.profraw" "$build/fuzz/fuzz_$name" -runs=0 -max_len=4096 "${inputs[@]}" \
    >"$profile.log" 2>&1
  llvm-profdata merge -sparse "$profile.profraw" -o "$profile.profdata"
  echo "-- $name ($(sed -n -E 's/^#[0-9]+[[:space:]]+INITED .*corp: ([0-9]+).*/\1/p' "$profile.log") inputs)"
  # shellcheck disable=SC2046
  llvm-cov report "$build/fuzz/fuzz_$name" -instr-profile="$profile.profdata" $(files_of "$name")
done
