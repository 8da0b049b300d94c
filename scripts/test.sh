#!/usr/bin/env bash
# Installs what is missing, builds, runs every test; then the same suite under the sanitizers, in an
# optimised build, and the fuzz targets briefly. Every pass runs even when an earlier one failed;
# the exit code is non-zero when any did. Set OFFROAD_SKIP_SANITIZE=1 to skip the sanitizer pass,
# OFFROAD_SKIP_FUZZ=1 to skip the fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Counts from CTest's summary line, "N% tests passed, F tests failed out of T".
count() {
  local line total failed
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -n 1 || true)
  [ -n "$line" ] || return 0
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  failed=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed_all=$((passed_all + total - failed))
  failed_all=$((failed_all + failed))
}
passed_all=0
failed_all=0

status=0
: >"$log"
if bash scripts/build.sh; then
  ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2 | tee "$log" || status=1
else
  echo "!! the build failed"
  status=1
fi
count
if [ "${OFFROAD_SKIP_SANITIZE:-0}" != "1" ]; then
  : >"$log"
  if bash scripts/build.sh --sanitize; then
    # The leak check's tracer crashes reading the software GL driver's dynamic thread-local blocks
    # as this compiler's sanitizer records them; leaving those blocks unrecorded keeps the check.
    ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:2 | tee "$log" || status=1
  else
    echo "!! the sanitizer build failed"
    status=1
  fi
  count
fi
if [ "${OFFROAD_SKIP_FUZZ:-0}" != "1" ]; then
  bash scripts/fuzz.sh 10 || status=1
fi
echo "tests: ${passed_all} passed, ${failed_all} failed"
exit $status
