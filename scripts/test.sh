#!/usr/bin/env bash
# Installs what is missing, builds, runs every test; then the same suite under the sanitizers.
# Set OFFROAD_SKIP_SANITIZE=1 to skip the sanitizer pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
if [ "${OFFROAD_SKIP_SANITIZE:-0}" != "1" ]; then
  bash scripts/build.sh --sanitize
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 600
fi
