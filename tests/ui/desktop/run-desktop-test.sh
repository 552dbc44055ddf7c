#!/usr/bin/env bash
# The desktop program driven as a person would: a virtual X server, a private
# D-Bus session with the accessibility bus, the community emulator on
# loopback, and harvella itself, steered through its accessibility tree by
# harvella_desktop.py. Runs inside the test's sandbox HOME and XDG folders.
#
# usage: run-desktop-test.sh <bin dir> [default|bare]
#   bare: the emulator's pages carry only what the service promises
set -euo pipefail
BIN=$(cd "${1:?usage: run-desktop-test.sh <bin dir> [default|bare]}" && pwd)
PAGES=()
[ "${2:-default}" = bare ] && PAGES=(--bare-pages)
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=${HARVELLA_TEST_SANDBOX:?run through ctest}/desktop
mkdir -p "$WORK"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# A virtual screen on the first free display number.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
  >"$WORK/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(tr -d '\n' <"$WORK/display")

# The community: three groups of one album with two pictures each.
"$BIN/groupsim" --groups 3 --albums 1 --album-pages 1 --photos 2 "${PAGES[@]}" \
  --account user@example.com:password --service-port 0 --passport-port 0 \
  >"$WORK/groupsim.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do grep -q '^ready' "$WORK/groupsim.log" 2>/dev/null && break; sleep 0.1; done
grep -q '^ready' "$WORK/groupsim.log" || { echo "groupsim did not start" >&2; cat "$WORK/groupsim.log" >&2; exit 1; }
field() { awk -v k="$1" '$1 == k {print $2}' "$WORK/groupsim.log"; }

# Harvella's options point at the emulator and at a save folder of the test.
mkdir -p "$XDG_DATA_HOME/Tarnwick/Data"
cat >"$XDG_DATA_HOME/Tarnwick/Data/Options.ini" <<INI
[Download]
strSaveDir=$WORK/pictures/
intThreadCount=2
boolEnableSoundEvents=0
[Service]
strServiceBase=$(field service)
strSignInAddress=$(field signin)
strLogoutHost=$(field logout-host)
INI

export HARVELLA_PROGRAM="$BIN/harvella"
export HARVELLA_SAVE_DIR="$WORK/pictures"
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_ACCESSIBILITY=1
export NO_AT_BRIDGE=0
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-dev-shm-usage"
# The accessibility bus is started by the session bus on first use. Everything
# the session starts writes into a log of its own, so that nothing left behind
# holds the test's output open; the X server's end takes its clients along.
status=0
dbus-run-session -- /usr/bin/python3 "$HERE/harvella_desktop.py" >"$WORK/driver.log" 2>&1 || status=$?
grep -v '^\s*$' "$WORK/driver.log" | grep -E '^\[desktop\]|Error|error' | tail -n 60 || true
[ "$status" -eq 0 ] || exit "$status"

# Everything the program starts ends with it, also on an X display without a
# session bus, where libdbus would start a bus daemon of its own for the
# display. Its processes are told apart by a mark in their environment, which
# whatever they start inherits.
mark="HARVELLA_LEFTOVER_MARK=$$"
marked() {
  grep -lsz "^$mark\$" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | grep -vx "${1:-}" || true
}
mkdir -p -m 0700 "$WORK/no-bus"
env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$WORK/no-bus" "$mark" QT_ACCESSIBILITY=0 \
  "$BIN/harvella" >"$WORK/no-bus.log" 2>&1 &
harvella=$!
pids+=("$harvella")
# Running once the browser engine's processes are there (a loaded machine
# takes its time to start them).
for _ in $(seq 1 1800); do [ -n "$(marked "$harvella")" ] && break; sleep 0.1; done
[ -n "$(marked "$harvella")" ] || { echo "harvella started no browser engine" >&2; cat "$WORK/no-bus.log" >&2; exit 1; }
kill -TERM "$harvella"
wait "$harvella" 2>/dev/null || true
for _ in $(seq 1 300); do [ -z "$(marked)" ] && break; sleep 0.1; done
left=$(marked)
if [ -n "$left" ]; then
  echo "left running after harvella ended:" >&2
  for pid in $left; do tr '\0' ' ' <"/proc/$pid/cmdline" >&2; echo >&2; kill -KILL "$pid" 2>/dev/null || true; done
  exit 1
fi
echo "[desktop] nothing of harvella's kept running after it ended"
