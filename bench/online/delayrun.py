#!/usr/bin/env python3
"""The online delay-and-loss run: a host and its directory in one network namespace, the other
players in a second, joined by the delaying switch (tools/delayswitch: a set delay each way) in a
third, and nftables in each dropping a share of what comes in from the other side. Every game
writes a trace line every frame; on each receiving peer it measures every remote copy against its
owner's own trace:

- jumps: the largest step of the copy between two frames against what the owner's truck moved in
  that frame's time (its speed times the frame time), and the steps more than twice that;
- gap: how far the copy stands from where the owner's trace has the truck at the same moment;
- carrying on: the share of frames the copy went on along its last motion because no newer pose
  had come for more than one and a half ticks (and past the quarter second it carries on for).

Needs root (namespaces, packet sockets, nftables); without the rights it says so and exits 77.
Cleans up its namespaces, and with them its rules and interfaces, however it ends.

    python3 bench/online/delayrun.py [--delay-ms 100] [--loss 2] [--clients 3] [--seconds 120]
"""
import argparse
import json
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import onlinegames as og  # noqa: E402

SUBNET = "10.233.0"
HOST_IP = f"{SUBNET}.1"
CLIENTS_IP = f"{SUBNET}.2"
TICK_SECONDS = 0.05  # the session's 20 ticks a second
CARRY_ON_AFTER_MS = 1.5 * TICK_SECONDS * 1000
CARRY_ON_LIMIT_MS = 250


def run(*argv, check=True):
    out = subprocess.run(list(argv), capture_output=True, text=True)
    if check and out.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)}: {out.stderr.strip() or out.stdout.strip()}")
    return out


class Network:
    """Two namespaces joined through a third, where the switch runs; every name carries this
    run's tag so that runs side by side do not meet."""

    def __init__(self, tag):
        self.ns = {k: f"offroad-{k}-{tag}" for k in ("a", "b", "sw")}
        self.ifs = {"a": f"ora{tag}", "sa": f"orsa{tag}", "b": f"orb{tag}", "sb": f"orsb{tag}"}
        self.made = []

    def exec_in(self, which):
        return ["ip", "netns", "exec", self.ns[which]]

    def up(self, loss):
        for k in ("a", "b", "sw"):
            run("ip", "netns", "add", self.ns[k])
            self.made.append(self.ns[k])
        for side, peer in (("a", "sa"), ("b", "sb")):
            run("ip", "link", "add", self.ifs[side], "netns", self.ns[side], "type", "veth", "peer", "name",
                self.ifs[peer], "netns", self.ns["sw"])
        for side, ip in (("a", HOST_IP), ("b", CLIENTS_IP)):
            e = self.exec_in(side)
            run(*e, "ip", "link", "set", "lo", "up")
            run(*e, "ip", "addr", "add", f"{ip}/24", "dev", self.ifs[side])
            run(*e, "ip", "link", "set", self.ifs[side], "up")
        for peer in ("sa", "sb"):
            run(*self.exec_in("sw"), "ip", "link", "set", self.ifs[peer], "up")
        if loss > 0:
            for side, other in (("a", CLIENTS_IP), ("b", HOST_IP)):
                rules = ("table inet offroad_loss {\n chain inbound {\n  type filter hook input priority 0; policy accept;\n"
                         f"  ip saddr {other} numgen random mod 100 < {loss} drop\n }}\n}}\n")
                subprocess.run([*self.exec_in(side), "nft", "-f", "-"], input=rules, text=True, check=True,
                               capture_output=True)

    def down(self):
        for side in ("a", "b"):
            if self.ns[side] in self.made:
                run(*self.exec_in(side), "nft", "delete", "table", "inet", "offroad_loss", check=False)
        # A namespace's interfaces and rules go with it.
        for ns in reversed(self.made):
            run("ip", "netns", "delete", ns, check=False)
        self.made = []


def lacks_rights():
    if os.geteuid() != 0:
        return "it needs root (network namespaces, packet sockets, nftables)"
    for tool in ("ip", "nft"):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    probe = f"offroad-probe-{os.getpid()}"
    out = run("ip", "netns", "add", probe, check=False)
    if out.returncode != 0:
        return f"network namespaces cannot be made here: {out.stderr.strip()}"
    try:
        out = run("ip", "netns", "exec", probe, "nft", "list", "ruleset", check=False)
        if out.returncode != 0:
            return f"nftables cannot be used here: {out.stderr.strip()}"
    finally:
        run("ip", "netns", "delete", probe, check=False)
    return None


ECHO = """
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", int(sys.argv[1])))
s.settimeout(20)
try:
    while True:
        data, at = s.recvfrom(2048)
        s.sendto(data, at)
except socket.timeout:
    pass
"""

ASK = """
import json, socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.settimeout(1.0)
rtt = []
for i in range(int(sys.argv[3])):
    sent = time.monotonic()
    s.sendto(str(i).encode(), (sys.argv[1], int(sys.argv[2])))
    try:
        while s.recv(2048) != str(i).encode():
            pass
        rtt.append((time.monotonic() - sent) * 1000)
    except socket.timeout:
        pass
print(json.dumps(rtt))
"""


def probe(net, count=100, port=7000):
    """Round trips of small UDP datagrams from the players' side to the host's and back: their
    time and the share lost, as the games will meet them."""
    echo = subprocess.Popen([*net.exec_in("a"), sys.executable, "-c", ECHO, str(port)])
    try:
        time.sleep(0.3)
        out = run(*net.exec_in("b"), sys.executable, "-c", ASK, HOST_IP, str(port), str(count))
        rtt = json.loads(out.stdout)
    finally:
        echo.terminate()
        echo.wait()
    if not rtt:
        return "nothing came back"
    return (f"{len(rtt)} of {count} came back ({100 * (count - len(rtt)) / count:.1f} % lost), "
            f"round trip min {min(rtt):.1f} ms, median {sorted(rtt)[len(rtt) // 2]:.1f} ms, max {max(rtt):.1f} ms")


def own_tracks(games):
    """Each player's own truck as its trace has it: id -> [(clock_ms, position, speed m/s)]."""
    tracks = {}
    for g in games:
        for line in og.trace_lines(g.trace):
            s, v = line.get("session"), line.get("vehicle")
            if not isinstance(s, dict) or not isinstance(v, dict):
                continue
            for p in s["players"]:
                if p.get("local"):
                    tracks.setdefault(p["id"], []).append((s["clock_ms"], v["position"], v["speed_kmh"] / 3.6))
    for t in tracks.values():
        t.sort(key=lambda e: e[0])
    return tracks


def teleports(track, metres=5.0):
    """The moments an owner's truck was put somewhere else (back to its spawn point out of the
    water, say): a step of its own trace that no driving makes in one frame."""
    return [t1 for (t0, p0, _), (t1, p1, _) in zip(track, track[1:]) if math.dist(p0, p1) > metres]


def at(track, ms, cursor):
    """The owner's position and speed at `ms`, on the straight between its two lines either side;
    `cursor` keeps the search moving forward over a run of rising times."""
    i = cursor[0]
    while i + 1 < len(track) and track[i + 1][0] < ms:
        i += 1
    cursor[0] = i
    if i + 1 >= len(track) or track[i][0] > ms:
        return None
    (t0, p0, s0), (t1, p1, s1) = track[i], track[i + 1]
    k = 0.0 if t1 == t0 else (ms - t0) / (t1 - t0)
    return [p0[a] + k * (p1[a] - p0[a]) for a in range(3)], s0 + k * (s1 - s0)


def percentile(values, q):
    if not values:
        return None
    v = sorted(values)
    return v[min(len(v) - 1, int(q * len(v)))]


def measure(games, tracks, from_ms, to_ms):
    pairs = []
    for g in games:
        last = {}
        rows = {}
        for line in og.trace_lines(g.trace):
            s = line.get("session")
            if not isinstance(s, dict) or not (from_ms <= s["clock_ms"] <= to_ms):
                continue
            for p in s["players"]:
                if p.get("local") or p.get("vehicle") is None:
                    continue
                rows.setdefault(p["id"], []).append((s["clock_ms"], p["vehicle"], p.get("pose_age_ms", 0)))
        for pid, seq in rows.items():
            track = tracks.get(pid, [])
            # A copy follows its owner's teleport some time later, as it should: the frames from
            # just before one to two seconds after it are left out.
            jumps = teleports(track)
            seq = [r for r in seq if not any(j - 100 <= r[0] <= j + 2000 for j in jumps)]
            cursor = [0]
            steps, ratios, gaps, big = [], [], [], 0
            carrying = stalled = 0
            for i, (ms, pos, age) in enumerate(seq):
                here = at(track, ms, cursor)
                if here is not None:
                    gaps.append(math.dist(pos, here[0]))
                carrying += age > CARRY_ON_AFTER_MS
                stalled += age > CARRY_ON_LIMIT_MS
                # Across the frames left out there is no step between frames to speak of.
                if i == 0 or here is None or ms - seq[i - 1][0] > 250:
                    continue
                dt = (ms - seq[i - 1][0]) / 1000.0
                step = math.dist(pos, seq[i - 1][1])
                steps.append(step)
                expected = here[1] * dt
                if expected > 0.02:  # the truck moving at all in that frame
                    ratios.append(step / expected)
                    big += step > 2 * expected
            pairs.append({
                "receiver": g.name, "player": pid, "frames": len(seq), "owner_teleports": len(jumps),
                "largest_step_m": max(steps, default=None),
                "largest_step_ratio": max(ratios, default=None),
                "p99_step_ratio": percentile(ratios, 0.99),
                "steps_over_twice_share": big / len(ratios) if ratios else None,
                "gap_mean_m": sum(gaps) / len(gaps) if gaps else None,
                "gap_p95_m": percentile(gaps, 0.95), "gap_max_m": max(gaps, default=None),
                "carrying_on_share": carrying / len(seq) if seq else None,
                "past_carry_on_limit_share": stalled / len(seq) if seq else None,
            })
    return pairs


class KeptGame:
    def __init__(self, folder):
        self.name = folder.name
        self.trace = folder / "trace.jsonl"


def fmt(v, style):
    return "-" if v is None else format(v, style)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--delay-ms", type=float, default=100.0)
    ap.add_argument("--loss", type=int, default=2, help="percent of datagrams dropped each way")
    ap.add_argument("--clients", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=120.0, help="how long to measure once all see all")
    ap.add_argument("--json", help="write the figures here too")
    ap.add_argument("--keep", action="store_true", help="keep the games' folders")
    ap.add_argument("--measure", metavar="FOLDER", help="measure again the traces a kept run left there")
    args = ap.parse_args()

    if args.measure:
        folder = Path(args.measure)
        window = json.loads((folder / "window.json").read_text())
        games = [KeptGame(d) for d in sorted(folder.iterdir()) if (d / "trace.jsonl").exists()]
        return 0 if report(games, window["from_ms"], window["to_ms"], args, window["session"]) else 1

    why = lacks_rights()
    if why:
        print(f"SKIPPED (not a pass): {why}")
        return 77
    build = og.ROOT / "build"
    exes = [build / "app/offroad", build / "directory/offroad_directory", build / "tools/delayswitch/offroad_delayswitch"]
    for exe in exes:
        if not exe.exists():
            print(f"SKIPPED (not a pass): {exe} is not built")
            return 77

    net = Network(os.getpid() % 100000)
    folder = Path(tempfile.mkdtemp(prefix="offroad-delayrun-"))
    procs, games = [], []
    ok = False

    def on_signal(signum, _frame):
        raise KeyboardInterrupt(signum)
    signal.signal(signal.SIGTERM, on_signal)
    try:
        net.up(args.loss)
        switch = og.Process([str(exes[2]), "--delay-ms", str(args.delay_ms), net.ifs["sa"], net.ifs["sb"]],
                            folder / "switch.log", net.exec_in("sw"))
        procs.append(switch)
        port = 7777
        directory = og.Process([str(exes[1]), "--listen", f"0.0.0.0:{port}", "--regions", f"us={HOST_IP}:{port}"], folder / "directory.log",
                               net.exec_in("a"))
        procs.append(directory)
        time.sleep(1.0)
        print("between the namespaces (UDP round trips):", probe(net), flush=True)

        end = 11 + 120 + args.seconds + 60
        drive = f"40 key W down\n40 key D down\n{end:.0f} quit\n"
        # Sign-in and lookups cross the switch too: the lobby gets a few seconds more.
        later = 6.0
        host = og.Game("host", folder, f"{HOST_IP}:{port}", og.host_script(drive, later), net.exec_in("a"),
                       public_host=HOST_IP, trace_interval=0, exe=exes[0])
        games.append(host)
        code = og.hosted_session(host, folder)
        if code is None:
            return 1
        print(f"session {code} hosted in {net.ns['a']}; {args.clients} players join from {net.ns['b']}", flush=True)
        for i in range(1, args.clients + 1):
            games.append(og.Game(f"client{i}", folder, f"{HOST_IP}:{port}", og.join_by_code_script(code, drive, later),
                                 net.exec_in("b"), public_host=CLIENTS_IP, trace_interval=0, exe=exes[0]))
        if not og.wait_for(lambda: og.all_see_all(games, code, len(games)), 180, 1.0):
            print("not every peer saw every other; see", folder)
            return 1
        # The trucks get going before the measure starts.
        time.sleep(10)
        from_ms = int(time.time() * 1000)
        print(f"all {len(games)} see each other; measuring {args.seconds:g} s", flush=True)
        time.sleep(args.seconds)
        to_ms = int(time.time() * 1000)
        (folder / "window.json").write_text(json.dumps({"from_ms": from_ms, "to_ms": to_ms, "session": code}))
        ok = report(games, from_ms, to_ms, args, code)
        return 0 if ok else 1
    except KeyboardInterrupt:
        print("stopped")
        return 1
    finally:
        for g in games:
            g.process.stop()
        for p in reversed(procs):
            p.stop()
        for line in (folder / "switch.log").read_text().splitlines() if (folder / "switch.log").exists() else []:
            print("switch:", line)
        net.down()
        if ok and not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
        else:
            print("the run's folders are kept in", folder)


def report(games, from_ms, to_ms, args, code):
    pairs = measure(games, own_tracks(games), from_ms, to_ms)

    print(f"\ndelay {args.delay_ms:g} ms each way, {args.loss} % loss each way; per receiving peer and remote player:")
    print(f"{'receiver':<9} {'player':>6} {'frames':>6} {'max step m':>10} {'max/own':>8} {'p99/own':>8} "
          f"{'>2x own':>8} {'gap mean':>8} {'gap p95':>8} {'gap max':>8} {'carry on':>8} {'>250ms':>7}")
    for p in pairs:
        print(f"{p['receiver']:<9} {p['player']:>6} {p['frames']:>6} {fmt(p['largest_step_m'], '.3f'):>10} "
              f"{fmt(p['largest_step_ratio'], '.2f'):>8} {fmt(p['p99_step_ratio'], '.2f'):>8} "
              f"{fmt(p['steps_over_twice_share'] and 100 * p['steps_over_twice_share'], '.2f'):>7}% "
              f"{fmt(p['gap_mean_m'], '.2f'):>8} {fmt(p['gap_p95_m'], '.2f'):>8} {fmt(p['gap_max_m'], '.2f'):>8} "
              f"{fmt(p['carrying_on_share'] and 100 * p['carrying_on_share'], '.2f'):>7}% "
              f"{fmt(p['past_carry_on_limit_share'] and 100 * p['past_carry_on_limit_share'], '.2f'):>6}%")
    figures = {"delay_ms": args.delay_ms, "loss_percent": args.loss, "session": code, "pairs": pairs}
    if args.json:
        Path(args.json).write_text(json.dumps(figures, indent=1))
    return bool(pairs)


if __name__ == "__main__":
    sys.exit(main())
