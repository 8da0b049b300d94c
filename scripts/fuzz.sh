#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one briefly.
#   scripts/fuzz.sh [seconds per target, default 20]
# Crashes leave their input as build-fuzz/crash-* (a path printed by the fuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOFFROAD_FUZZ=ON -DOFFROAD_TESTS=OFF -DOFFROAD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all
status=0
for exe in build-fuzz/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name="$(basename "$exe")"
  seeds="fuzz/corpus/${name#fuzz_}"
  work="build-fuzz/corpus/${name#fuzz_}"
  mkdir -p "$work"
  args=("$work")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "== $name for ${seconds}s"
  if ! (cd build-fuzz && "../$exe" -max_total_time="$seconds" -print_final_stats=1 "${args[@]/#/../}"); then
    echo "!! $name failed"
    status=1
  fi
done
exit $status
