#!/usr/bin/env bash
# bench/run.sh <build dir>: times the download engine against aria2c and wget
# on the service emulator (one group of 8 albums, 3 pages of 25 photos each,
# pictures of 150 KB, 20 ms latency per request), and records the engine's
# peak resident set at 600 and 6,000 pictures. Not a test: figures vary with
# the machine. Needs aria2c and wget (./run bench installs them).
set -euo pipefail
BUILD=$(cd "${1:?usage: bench/run.sh <build dir>}" && pwd)
BIN=$BUILD/bin
WORK=$(mktemp -d "${TMPDIR:-/tmp}/harvella-bench.XXXXXX")
PORT=${BENCH_PORT:-18480}
TOKEN=bench-session
HOST=127.0.0.2
SIM=

cleanup() {
  [ -n "$SIM" ] && kill "$SIM" 2>/dev/null && wait "$SIM" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

start_sim() { # <albums>
  "$BIN/groupsim" --groups 1 --albums "$1" --album-pages 3 --photos 25 --image-bytes 153600 \
    --latency 20 --test-session "$TOKEN" --service-port "$PORT" --passport-port "$((PORT + 1))" \
    >/dev/null 2>&1 &
  SIM=$!
  for _ in $(seq 200); do
    (exec 3<>"/dev/tcp/$HOST/$PORT") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "groupsim did not start" >&2
  exit 1
}

stop_sim() {
  kill "$SIM" && wait "$SIM" 2>/dev/null || true
  SIM=
}

now() { date +%s.%N; }
since() { echo "$(now) - $1" | bc -l | xargs printf '%.2f'; }

engine() { # <threads> [urls file]
  local out=$WORK/engine-$1
  rm -rf "$out"
  "$BIN/harvella-enginebench" --base "http://$HOST:$PORT/" --cookie "MSPAuth=$TOKEN" \
    --group Group1 --threads "$1" --save "$out/save/" --history "$out/history" \
    ${2:+--urls "$2"}
}

echo "== 600 pictures (8 albums x 3 pages x 25 photos, 150 KB each, 20 ms per request)"
start_sim 8
engine 1
engine 9 "$WORK/urls.txt"

echo "-- aria2c -j9 over the same $(wc -l <"$WORK/urls.txt") page and picture addresses"
rm -rf "$WORK/aria2"
# Each address gets a file of its own: many pages share a last path segment.
awk '{ print; printf "  out=%05d\n", NR }' "$WORK/urls.txt" >"$WORK/aria2.txt"
t=$(now)
aria2c -j9 -i "$WORK/aria2.txt" --header="Cookie: MSPAuth=$TOKEN" -d "$WORK/aria2" \
  --allow-overwrite=true --auto-file-renaming=false --console-log-level=error \
  --summary-interval=0 -q || echo "aria2c reported errors"
echo "aria2c seconds=$(since "$t") files=$(find "$WORK/aria2" -type f | wc -l)"

echo "-- wget recursive from the group's picture list"
rm -rf "$WORK/wget"
t=$(now)
wget -q -r -l inf -e robots=off --header="Cookie: MSPAuth=$TOKEN" -P "$WORK/wget" \
  --reject-regex 'logout|mygroups|acwarning' "http://$HOST:$PORT/Group1/pictures" || true
echo "wget seconds=$(since "$t") files=$(find "$WORK/wget" -type f | wc -l)"
stop_sim

echo "== 6,000 pictures (80 albums): peak resident set"
start_sim 80
engine 9
stop_sim

# The HTTP client's own benchmark lives beside this one.
if [ -x "$(dirname "$0")/http/run.sh" ]; then
  echo "== HTTP client (bench/http)"
  "$(dirname "$0")/http/run.sh" "$BUILD"
fi

# The viewer's benchmark lives beside this one.
if [ -x "$(dirname "$0")/viewer/run.sh" ]; then
  echo "== Viewer (bench/viewer)"
  "$(dirname "$0")/viewer/run.sh" "$BUILD"
fi
