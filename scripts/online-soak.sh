#!/usr/bin/env bash
# The online soak (a benchmark, not part of the tests): eight headless games in one session with
# the directory on Redis for ten minutes. Arguments go to bench/online/soak.py (--minutes, --peers,
# --json FILE). Build first (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 bench/online/soak.py "$@"
