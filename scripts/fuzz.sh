#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one briefly: one target for every source in
# fuzz/, so a new target is run as soon as it is added, and one that did not build fails the pass.
#   scripts/fuzz.sh [seconds per target, default 20]
# Crashes leave their input as build-fuzz/crash-* (a path printed by the fuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOFFROAD_FUZZ=ON -DOFFROAD_TESTS=OFF -DOFFROAD_BENCH=OFF >/dev/null
status=0
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all || status=1
shopt -s nullglob
sources=(fuzz/*.cpp)
if [ ${#sources[@]} -eq 0 ]; then
  echo "!! no fuzz targets in fuzz/"
  exit 1
fi
for source in "${sources[@]}"; do
  stem="$(basename "$source" .cpp)"
  exe="build-fuzz/fuzz/fuzz_$stem"
  if [ ! -x "$exe" ]; then
    echo "!! fuzz_$stem was not built"
    status=1
    continue
  fi
  seeds="fuzz/corpus/$stem"
  work="build-fuzz/corpus/$stem"
  mkdir -p "$work"
  args=("$work")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "== fuzz_$stem for ${seconds}s"
  if ! (cd build-fuzz && "../$exe" -max_total_time="$seconds" -print_final_stats=1 "${args[@]/#/../}"); then
    echo "!! fuzz_$stem failed"
    status=1
  fi
done
exit $status
