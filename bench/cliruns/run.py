#!/usr/bin/env python3
"""harvella-cli against the service emulator, timed as a user feels it.

Three figures, taken one after the other on the same machine:

- first picture: groupsim with one group of 600 pictures (6 albums, 10 pages
  of 10 photos) on bare pages (--bare-pages: the sign-out address only where
  the sign-in lands); the time from harvella-cli's start to the emulator's
  first request for a picture file ("/_Secure/"). Everything before it is the
  sign-in, the group page in the browser console, the picture list, the first
  album page and the first photo page.
- known groups: four small groups (2 albums, 1 page of 3 photos each); a
  first run saves everything, then a second run with the same state folder
  is timed whole, sign-in included, while every picture is known.
- paced run: the engine (harvella-enginebench) over a group of 40 pictures
  with --wait 0.2 and 9 threads, against the floor the wait sets (requests
  x 0.2 s).

usage: bench/cliruns/run.py <bin dir> [runs]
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
SESSION = "benchsession"


def start_groupsim(bin_dir, *switches):
    sim = subprocess.Popen(
        [str(bin_dir / "groupsim"), *switches, "--log", "--service-port", "0",
         "--passport-port", "0", "--account", f"{USER}:{PASSWORD}"],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    fields = {}
    for line in sim.stdout:
        parts = line.split()
        if parts and parts[0] == "ready":
            break
        if len(parts) >= 2:
            fields[parts[0]] = parts[1]
    return sim, fields


def stop(process):
    process.terminate()
    process.wait()


class StateFolder:
    """A home and XDG folders of their own, so nothing touches the user's."""

    def __init__(self):
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="cliruns-"))
        self.env = dict(os.environ)
        for name in ("home", "data", "config", "cache", "runtime"):
            (self.root / name).mkdir(mode=0o700)
        self.env.update(HOME=str(self.root / "home"), XDG_DATA_HOME=str(self.root / "data"),
                        XDG_CONFIG_HOME=str(self.root / "config"),
                        XDG_CACHE_HOME=str(self.root / "cache"),
                        XDG_RUNTIME_DIR=str(self.root / "runtime"), QT_QPA_PLATFORM="offscreen")

    def cli(self, bin_dir, fields, *arguments):
        process = subprocess.Popen(
            [str(bin_dir / "harvella-cli"), "--user", USER, "--password-stdin",
             "--service", fields["service"], "--signin", fields["signin"],
             "--logout-host", fields["logout-host"], "--save-dir", str(self.root / "pictures"),
             *arguments],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=self.env, text=True)
        process.stdin.write(PASSWORD + "\n")
        process.stdin.close()
        return process

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def first_picture(bin_dir):
    sim, fields = start_groupsim(bin_dir, "--groups", "1", "--albums", "6", "--album-pages",
                                 "10", "--photos", "10", "--bare-pages")
    first = {}

    def watch():
        for line in sim.stderr:
            if "/_Secure/" in line and "at" not in first:
                first["at"] = time.monotonic()

    threading.Thread(target=watch, daemon=True).start()
    state = StateFolder()
    started = time.monotonic()
    cli = state.cli(bin_dir, fields, "--threads", "4", "download", "Group1")
    while "at" not in first and cli.poll() is None:
        time.sleep(0.01)
    stop(cli)
    stop(sim)
    state.remove()
    if "at" not in first:
        raise SystemExit("harvella-cli ended without asking for a picture")
    return first["at"] - started


def known_groups(bin_dir):
    sim, fields = start_groupsim(bin_dir, "--groups", "4", "--albums", "2", "--album-pages",
                                 "1", "--photos", "3", "--bare-pages")
    threading.Thread(target=lambda: sim.stderr.read(), daemon=True).start()
    state = StateFolder()
    if state.cli(bin_dir, fields, "download").wait() != 0:
        raise SystemExit("the first run over the four groups failed")
    started = time.monotonic()
    code = state.cli(bin_dir, fields, "download").wait()
    seconds = time.monotonic() - started
    stop(sim)
    state.remove()
    if code != 0:
        raise SystemExit("the second run over the four groups failed")
    return seconds


def paced_run(bin_dir, wait=0.2):
    sim, fields = start_groupsim(bin_dir, "--groups", "1", "--albums", "2", "--album-pages", "2",
                                 "--photos", "10", "--test-session", SESSION)
    threading.Thread(target=lambda: sim.stderr.read(), daemon=True).start()
    work = pathlib.Path(tempfile.mkdtemp(prefix="paced-"))
    urls = work / "urls.txt"
    result = subprocess.run(
        [str(bin_dir / "harvella-enginebench"), "--base", fields["service"], "--cookie",
         f"MSPAuth={SESSION}", "--group", "Group1", "--threads", "9", "--wait", str(wait),
         "--save", str(work / "save") + "/", "--history", str(work / "history"),
         "--urls", str(urls)],
        capture_output=True, text=True)
    stop(sim)
    seconds = float(result.stdout.split("seconds=")[1].split()[0])
    requests = sum(1 for line in urls.read_text().splitlines() if line.strip())
    shutil.rmtree(work, ignore_errors=True)
    if result.returncode != 0:
        raise SystemExit("the paced run failed: " + result.stdout + result.stderr)
    return seconds, requests, requests * wait


def summary(name, times):
    print(f"{name}, s: " + " ".join(f"{t:.2f}" for t in times) +
          f"  (median {statistics.median(times):.2f})")


def main():
    bin_dir = pathlib.Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    summary("start to first picture request", [first_picture(bin_dir) for _ in range(runs)])
    summary("second run over four known groups, sign-in included",
            [known_groups(bin_dir) for _ in range(runs)])
    for _ in range(runs):
        seconds, requests, floor = paced_run(bin_dir)
        print(f"--wait 0.2 --threads 9: {requests} requests in {seconds:.2f} s; "
              f"floor {floor:.2f} s; ratio {seconds / floor:.2f}")


if __name__ == "__main__":
    main()
