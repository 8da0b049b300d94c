#!/usr/bin/env bash
# The online delay-and-loss run (a benchmark, not part of the tests), as root: host and players in
# two network namespaces, 100 ms each way through the delaying switch, 2 % dropped each way by
# nftables. Arguments go to bench/online/delayrun.py (--delay-ms, --loss, --clients, --seconds,
# --json FILE). Exit code 77 when this machine gives it no rights to run. Build first.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 bench/online/delayrun.py "$@"
