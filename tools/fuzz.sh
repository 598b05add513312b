#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for a while on a corpus that is kept between runs:
#   tools/fuzz.sh [SECONDS | -runs=N] [TARGET...]
# SECONDS defaults to 600; -runs=N runs N inputs instead. Without TARGETs every target the build
# makes runs, one after the other. The corpus of target T lives in build-fuzz/corpus/T and starts
# from the seeds (fuzz/seeds/T and the generated build-fuzz/fuzz/seeds/T); findings are written to
# build-fuzz/findings/, the fuzzer's log to build-fuzz/logs/T.log. Fails on a finding, and when a
# target ran no input at all.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VARDA_JOBS:-$(nproc)}
limit=${1:-600}
if [ $# -gt 0 ]; then shift; fi
targets=("$@")
case "$limit" in
  -runs=*) budget="$limit" ;;
  *) budget="-max_total_time=$limit" ;;
esac

echo "== fuzz build"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDA_WITH_FUZZ=ON \
  -DVARDA_WERROR=ON -DVARDA_WITH_QT=OFF -DVARDA_WITH_SIM=ON \
  -DVARDA_WITH_TESTS=OFF -DVARDA_WITH_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
if [ ${#targets[@]} -eq 0 ]; then
  for program in build-fuzz/fuzz/fuzz_*; do targets+=("${program#build-fuzz/fuzz/fuzz_}"); done
fi

mkdir -p build-fuzz/findings build-fuzz/logs
for name in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  for dir in "fuzz/seeds/$name" "build-fuzz/fuzz/seeds/$name"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  log="build-fuzz/logs/$name.log"
  echo "-- $name ($budget)"
  status=0
  "build-fuzz/fuzz/fuzz_$name" "$budget" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  sed -n -E '/^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs|stat::number_of_executed_units|stat::average_exec_per_sec)/p' "$log"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "$name: the fuzzer stopped with status $status (finding in build-fuzz/findings/)" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ -z "$runs" ] || [ "$runs" -eq 0 ]; then
    echo "$name: no input was run" >&2
    exit 1
  fi
done
