#!/usr/bin/env python3
"""The online soak: eight headless games in one session, its directory keeping sessions in Redis,
for ten minutes of driving (round and round at full lock). Every few seconds it samples each
process's resident memory, the players each game sees and the directory's keys in Redis; at the
end it prints the first and last minute's memory of each process with the slope between, whether
any peer dropped, and whether the keys stayed steady. Exit code 0 when memory stayed flat, no peer
dropped and the keys held steady, 1 when not, 77 when it cannot run here (nothing built, no Redis).

    python3 bench/online/soak.py [--minutes 10] [--peers 8] [--json OUT]
"""
import argparse
import json
import os
import shutil
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import onlinegames as og  # noqa: E402

# Memory counts as flat when the last minute holds at most this much more than the first (KiB),
# allowing for the allocator's rounding, and the fitted growth over the run is no more than that.
FLAT_KIB = 8 * 1024


def slope_kib_per_minute(samples):
    """Least-squares slope of (seconds, KiB) samples, in KiB per minute."""
    n = len(samples)
    if n < 2:
        return 0.0
    mt = sum(t for t, _ in samples) / n
    mv = sum(v for _, v in samples) / n
    den = sum((t - mt) ** 2 for t, _ in samples)
    return 0.0 if den == 0 else 60.0 * sum((t - mt) * (v - mv) for t, v in samples) / den


def minute_mean(samples, first):
    if not samples:
        return None
    t0, t1 = samples[0][0], samples[-1][0]
    chosen = [v for t, v in samples if (t <= t0 + 60 if first else t >= t1 - 60)]
    return sum(chosen) / len(chosen)


def key_census(port):
    keys = og.redis(port, "--scan", "--pattern", "offroad:*").split()
    census = {}
    for k in keys:
        kind = k.split(":")[1] if k.count(":") >= 1 else k
        census[kind] = census.get(kind, 0) + 1
    return census


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--minutes", type=float, default=10.0)
    ap.add_argument("--peers", type=int, default=8)
    ap.add_argument("--every", type=float, default=5.0, help="seconds between samples")
    ap.add_argument("--json", help="write the figures here too")
    ap.add_argument("--keep", action="store_true", help="keep the games' folders")
    ap.add_argument("--control", action="store_true",
                    help="beside the session, one more game driving the same way offline in free roam, its "
                         "memory against its own game time (offline it runs as fast as it can), to tell what "
                         "the session adds from what driving does")
    args = ap.parse_args()

    game = og.ROOT / "build/app/offroad"
    directory_exe = og.ROOT / "build/directory/offroad_directory"
    for exe in (game, directory_exe):
        if not exe.exists():
            print(f"SKIPPED: {exe} is not built")
            return 77
    for tool in ("redis-server", "redis-cli"):
        if not shutil.which(tool):
            print(f"SKIPPED: {tool} is not installed")
            return 77

    folder = Path(tempfile.mkdtemp(prefix="offroad-soak-"))
    redis_port = og.free_port(og.socket.SOCK_STREAM)
    dir_port = og.free_port()
    procs = []
    games = []
    control = None
    ok = False
    try:
        redis = og.start_redis(folder, redis_port)
        procs.append(redis)
        if not og.wait_for(lambda: og.redis(redis_port, "ping") == "PONG", 10):
            print("redis-server did not answer")
            return 1
        directory = og.Process([str(directory_exe), "--listen", f"127.0.0.1:{dir_port}",
                                "--store", f"redis://127.0.0.1:{redis_port}"], folder / "directory.log")
        procs.append(directory)
        at = f"127.0.0.1:{dir_port}"
        run_seconds = 11 + 150 + args.minutes * 60 + 60
        # Round and round at full lock, so every peer's pose changes every tick.
        drive = f"30 key W down\n30 key A down\n{run_seconds:.0f} quit\n"
        host = og.Game("host", folder, at, og.host_script(drive))
        games.append(host)
        code = og.hosted_session(host, folder)
        if code is None:
            return 1
        print(f"session {code} hosted; {args.peers - 1} more peers joining", flush=True)
        for i in range(1, args.peers):
            script = (og.join_by_code_script(code, drive) if i <= (args.peers - 1) // 2 + 1
                      else og.quick_join_script(drive, 12 + 0.5 * i))
            games.append(og.Game(f"peer{i}", folder, at, script))
        if not og.wait_for(lambda: og.all_see_all(games, code, len(games)), 180, 1.0):
            print("not every peer saw every other; see", folder)
            for g in games:
                s = g.session()
                print(" ", g.name, "running" if g.process.running() else "exited",
                      s and (s.get("name"), len(s.get("players", []))))
            return 1
        control = None
        if args.control:
            control = og.Game("control", folder, at,
                              "8 tap Canvas/Garage/Content/Play\n8.5 tap Canvas/GameMode/Content/Panel/FreeRoam\n"
                              "9 tap Canvas/MapList/Content/Panel/Maps/Valley\n30 key W down\n30 key A down\n"
                              "100000 quit\n")
        start_ms = int(time.time() * 1000)
        print(f"all {len(games)} peers see each other; soaking for {args.minutes:g} minutes", flush=True)

        memory = {g.name: [] for g in games}
        memory["directory"] = []
        if control:
            memory["control"] = []
        memory["redis"] = []
        censuses = []
        t_start = time.monotonic()
        while time.monotonic() - t_start < args.minutes * 60:
            t = time.monotonic() - t_start
            for g in games:
                kib = og.resident_kib(g.process.pid)
                if kib is not None:
                    memory[g.name].append((t, kib))
            if control:
                lines = og.trace_lines(control.trace)
                kib = og.resident_kib(control.process.pid)
                # From a minute of game time on, once its map is loaded and it drives.
                if lines and kib is not None and lines[-1].get("time", 0) > 60:
                    memory["control"].append((lines[-1]["time"] - 60, kib))
            kib = og.resident_kib(directory.pid)
            if kib is not None:
                memory["directory"].append((t, kib))
            used = og.redis(redis_port, "info", "memory")
            for line in used.splitlines():
                if line.startswith("used_memory:"):
                    memory["redis"].append((t, int(line.split(":")[1]) / 1024.0))
            censuses.append(key_census(redis_port))
            time.sleep(args.every)
        end_ms = int(time.time() * 1000)

        # A peer dropped when any of its trace lines from the soak's start to its end shows it out
        # of the session (out-of-session lines carry no wall clock, so they count by their place
        # between the first and the last line of the soak), in another one or with fewer players;
        # or when its process ended before the end.
        dropped = {}
        for g in games:
            lines = og.trace_lines(g.trace)
            clock = [l["session"].get("clock_ms") if isinstance(l.get("session"), dict) else None for l in lines]
            inside = [i for i, ms in enumerate(clock) if ms is not None and start_ms <= ms <= end_ms]
            bad = 0 if inside and g.process.running() else 1
            for line in lines[inside[0]:inside[-1] + 1] if inside else []:
                s = line.get("session")
                if not isinstance(s, dict) or s.get("name") != code or len(s.get("players", [])) != len(games):
                    bad += 1
            dropped[g.name] = bad

        kinds = sorted({k for c in censuses for k in c})
        steady_keys = all(c == censuses[0] for c in censuses) if censuses else False
        figures = {"session": code, "peers": len(games), "minutes": args.minutes, "samples": len(censuses),
                   "processes": {}, "peers_dropped": sum(1 for v in dropped.values() if v),
                   "redis_keys": {k: sorted({c.get(k, 0) for c in censuses}) for k in kinds},
                   "redis_keys_steady": steady_keys}
        flat = True
        print(f"\n{'process':<10} {'first min KiB':>14} {'last min KiB':>13} {'change KiB':>11} {'slope KiB/min':>14} {'2nd half slope':>15}")
        for name, samples in memory.items():
            first, last = minute_mean(samples, True), minute_mean(samples, False)
            slope = slope_kib_per_minute(samples)
            # Growth that is warming up (caches and pools filling) flattens; a leak keeps its slope.
            half = samples[len(samples) // 2:]
            late_slope = slope_kib_per_minute(half)
            figures["processes"][name] = {"first_minute_kib": first, "last_minute_kib": last,
                                          "slope_kib_per_minute": slope,
                                          "second_half_slope_kib_per_minute": late_slope,
                                          "series": [[round(t, 1), v] for t, v in samples]}
            if first is None:
                print(f"{name:<10} no samples")
                flat = False
                continue
            grew = last - first
            if name not in ("redis", "control") and (grew > FLAT_KIB or slope * args.minutes > FLAT_KIB):
                flat = False
            print(f"{name:<10} {first:>14.0f} {last:>13.0f} {grew:>11.0f} {slope:>14.1f} {late_slope:>15.1f}")
        figures["memory_flat"] = flat
        print(f"\npeers dropped: {figures['peers_dropped']} of {len(games)}"
              + ("" if not figures["peers_dropped"] else f" ({dropped})"))
        print("redis keys by kind over the run (s: sessions, i: match index, t: sign-ins):",
              figures["redis_keys"], "steady" if steady_keys else "NOT steady")
        print("memory flat" if flat else "memory NOT flat")
        if args.json:
            Path(args.json).write_text(json.dumps(figures, indent=1))
        ok = flat and figures["peers_dropped"] == 0 and steady_keys
        return 0 if ok else 1
    finally:
        for g in games:
            g.process.stop()
        if control:
            control.process.stop()
        for p in reversed(procs):
            p.stop()
        if ok and not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
        else:
            print("the run's folders are kept in", folder)


if __name__ == "__main__":
    sys.exit(main())
