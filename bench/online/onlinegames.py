"""Headless games in one online session, a session directory and, when asked, a Redis for it:
started, watched through their traces and stopped, for the online runs of this folder.

A command may be wrapped (`wrap`) to run a process elsewhere, for example inside a network
namespace; the process started is the wrapped command itself (`ip netns exec` execs it)."""
import json
import os
import signal
import socket
import subprocess
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

def to_lobby(later=0.0):
    """From the garage to the online lobby; `later` gives the sign-in that much longer (a
    directory far away) before the lobby is opened, and pushes every later step back as much."""
    return ("8 tap Canvas/Garage/Content/Play\n"
            "8.5 tap Canvas/GameMode/Content/Panel/Online\n"
            f"{10 + later:g} tap Canvas/GameMode/Content/Panel/Online\n")


def free_port(kind=socket.SOCK_DGRAM):
    with socket.socket(socket.AF_INET, kind) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def host_script(rest, later=0.0):
    return (to_lobby(later) + f"{11 + later:g} tap Lobby/Multiplayer/Content/Panel/Buttons/Host\n"
            f"{11.5 + later:g} tap Lobby/MultiplayerHost/Content/Panel/Start\n" + rest)


def join_by_code_script(code, rest, later=0.0):
    return (to_lobby(later) + f"{11 + later:g} tap Lobby/Multiplayer/Content/Panel/Buttons/Join\n"
            f"{11.5 + later:g} type Lobby/MultiplayerJoin/Content/Panel/Code {code}\n"
            f"{12 + later:g} tap Lobby/MultiplayerJoin/Content/Panel/Start\n" + rest)


def quick_join_script(rest, at=12.0):
    return to_lobby() + f"{at} tap Lobby/Multiplayer/Content/Panel/Buttons/QuickJoin\n" + rest


def trace_lines(path):
    lines = []
    try:
        with open(path) as f:
            for text in f:
                try:
                    j = json.loads(text)
                except ValueError:
                    continue  # a line the game is still writing
                if isinstance(j, dict):
                    lines.append(j)
    except FileNotFoundError:
        pass
    return lines


def last_session(lines):
    for line in reversed(lines):
        if isinstance(line.get("session"), dict):
            return line["session"]
    return None


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return float(line.split()[1])
    except OSError:
        pass
    return None


class Process:
    def __init__(self, argv, log, wrap=()):
        self.log = open(log, "w")
        self.popen = subprocess.Popen(list(wrap) + list(argv), stdout=self.log, stderr=subprocess.STDOUT,
                                      cwd=ROOT)

    @property
    def pid(self):
        return self.popen.pid

    def running(self):
        return self.popen.poll() is None

    def stop(self):
        if self.running():
            self.popen.send_signal(signal.SIGTERM)
            try:
                self.popen.wait(10)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait()
        self.log.close()


class Game:
    def __init__(self, name, folder, directory, script, wrap=(), public_host=None, trace_interval=None,
                 exe=None):
        self.name = name
        self.dir = Path(folder) / name
        self.dir.mkdir(parents=True, exist_ok=True)
        settings = {"privacy_policy": 1, "MP_Directory": directory}
        if public_host:
            settings["MP_PublicHost"] = public_host
        (self.dir / "settings.json").write_text(json.dumps(settings))
        (self.dir / "script.txt").write_text(script)
        argv = [str(exe or ROOT / "build/app/offroad"), "--headless", "--seed", "3", "--size", "320x180",
                "--data-dir", str(self.dir), "--script", str(self.dir / "script.txt"),
                "--trace", str(self.trace)]
        if trace_interval is not None:
            argv += ["--trace-every", str(trace_interval)]
        self.process = Process(argv, self.dir / "output.log", wrap)

    @property
    def trace(self):
        return self.dir / "trace.jsonl"

    def session(self):
        return last_session(trace_lines(self.trace))


def start_redis(folder, port):
    return Process(["redis-server", "--port", str(port), "--bind", "127.0.0.1", "--save", "",
                    "--appendonly", "no"], Path(folder) / "redis.log")


def redis(port, *args):
    out = subprocess.run(["redis-cli", "-p", str(port), *args], capture_output=True, text=True, timeout=10)
    return out.stdout.strip()


def hosted_session(host, folder, seconds=90):
    """The join code of the session `host` hosts, once its trace shows it; None, said, when it
    does not within `seconds`."""
    code = None

    def hosted():
        nonlocal code
        s = host.session()
        code = s["name"] if s else None
        return code is not None
    if wait_for(hosted, seconds):
        return code
    print("the host's session did not start; see", folder)
    return None


def wait_for(done, seconds, step=0.5):
    until = time.monotonic() + seconds
    while not done():
        if time.monotonic() > until:
            return False
        time.sleep(step)
    return True


def all_see_all(games, code, count):
    for g in games:
        s = g.session()
        if not s or s.get("name") != code or len(s.get("players", [])) != count:
            return False
        for p in s["players"]:
            if p.get("vehicle") is None or (not p.get("local") and not p.get("tag")):
                return False
    return True
