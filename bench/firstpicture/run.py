#!/usr/bin/env python3
"""The time from harvella-cli's start to its first picture request.

Starts groupsim with one group of 600 pictures (6 albums, 10 pages of 10
photos) on bare pages (--bare-pages: the sign-out address only where the
sign-in lands), runs harvella-cli over that group with a state folder of its
own, and notes when the emulator logs the first request for a picture file
("/_Secure/"). Everything before it is sign-in, the group page in the browser
console, the picture list, the first album page and the first photo page.

usage: bench/firstpicture/run.py <bin dir> [runs]
"""
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

USER, PASSWORD = "user@example.com", "password"


def start_groupsim(bin_dir):
    sim = subprocess.Popen(
        [str(bin_dir / "groupsim"), "--groups", "1", "--albums", "6", "--album-pages", "10",
         "--photos", "10", "--bare-pages", "--log", "--service-port", "0", "--passport-port", "0",
         "--account", f"{USER}:{PASSWORD}"],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    fields = {}
    for line in sim.stdout:
        parts = line.split()
        if parts and parts[0] == "ready":
            break
        if len(parts) >= 2:
            fields[parts[0]] = parts[1]
    return sim, fields


def one_run(bin_dir):
    sim, fields = start_groupsim(bin_dir)
    first = {}

    def watch():
        for line in sim.stderr:
            if "/_Secure/" in line and "at" not in first:
                first["at"] = time.monotonic()

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    state = pathlib.Path(tempfile.mkdtemp(prefix="firstpicture-"))
    env = dict(os.environ)
    for name in ("home", "data", "config", "cache", "runtime"):
        (state / name).mkdir(mode=0o700)
    env.update(HOME=str(state / "home"), XDG_DATA_HOME=str(state / "data"),
               XDG_CONFIG_HOME=str(state / "config"), XDG_CACHE_HOME=str(state / "cache"),
               XDG_RUNTIME_DIR=str(state / "runtime"), QT_QPA_PLATFORM="offscreen")
    started = time.monotonic()
    cli = subprocess.Popen(
        [str(bin_dir / "harvella-cli"), "--user", USER, "--password-stdin",
         "--service", fields["service"], "--signin", fields["signin"],
         "--logout-host", fields["logout-host"], "--save-dir", str(state / "pictures"),
         "--threads", "4", "download", "Group1"],
        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
        text=True)
    cli.stdin.write(PASSWORD + "\n")
    cli.stdin.close()
    while "at" not in first and cli.poll() is None:
        time.sleep(0.01)
    cli.terminate()
    cli.wait()
    sim.terminate()
    sim.wait()
    shutil.rmtree(state, ignore_errors=True)
    if "at" not in first:
        raise SystemExit("harvella-cli ended without asking for a picture")
    return first["at"] - started


def main():
    bin_dir = pathlib.Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    times = [one_run(bin_dir) for _ in range(runs)]
    print("start to first picture request, s: " + " ".join(f"{t:.2f}" for t in times))
    print(f"median {statistics.median(times):.2f}  min {min(times):.2f}  max {max(times):.2f}")


if __name__ == "__main__":
    main()
