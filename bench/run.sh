#!/usr/bin/env bash
# bench/run.sh <build dir>: times the download engine against aria2c and wget
# on the service emulator (one group of 8 albums, 3 pages of 25 photos each,
# pictures of 150 KB), once with an even 20 ms per answer and once with the
# answers of a real server (20 ms +/- 10 ms, and 3% of the answers taking
# 300 ms). Each case runs a first pass (everything new) and a second pass
# (every picture known, photo pages only), and prints each time's ratio to
# aria2c -j9 over the same addresses. Last, the engine's peak resident set at
# 6,000 pictures. Not a test: figures vary with the machine. Needs aria2c and
# wget (./run bench installs them).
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

start_sim() { # <albums> <groupsim timing switches...>
  local albums=$1
  shift
  "$BIN/groupsim" --groups 1 --albums "$albums" --album-pages 3 --photos 25 \
    --image-bytes 153600 "$@" --test-session "$TOKEN" --service-port "$PORT" \
    --passport-port "$((PORT + 1))" >/dev/null 2>&1 &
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
ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }

# engine <name> <threads> [extra switches]: prints its line and sets $SECONDS_TAKEN.
engine() {
  local name=$1 threads=$2
  shift 2
  local line
  line=$("$BIN/harvella-enginebench" --base "http://$HOST:$PORT/" --cookie "MSPAuth=$TOKEN" \
    --group Group1 --threads "$threads" --save "$WORK/$name/save/" \
    --history "$WORK/$name/history" "$@")
  echo "engine ($name, $threads threads) $line"
  SECONDS_TAKEN=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")
}

# aria2 <urls file>: aria2c -j9 over the addresses; sets $SECONDS_TAKEN.
aria2() {
  local dir=$WORK/aria2
  rm -rf "$dir"
  # Each address gets a file of its own: many pages share a last path segment.
  awk '{ print; printf "  out=%05d\n", NR }' "$1" >"$WORK/aria2.txt"
  local t
  t=$(now)
  # Its fastest setting (bench/http): one connection per file and no
  # control file written before every body.
  aria2c -j9 -x1 --auto-save-interval=0 -i "$WORK/aria2.txt" --header="Cookie: MSPAuth=$TOKEN" \
    -d "$dir" --allow-overwrite=true --auto-file-renaming=false --console-log-level=error \
    --summary-interval=0 -q || echo "aria2c reported errors"
  SECONDS_TAKEN=$(since "$t")
  echo "aria2c -j9 over $(wc -l <"$1") addresses seconds=$SECONDS_TAKEN files=$(find "$dir" -type f | wc -l)"
}

wget_recursive() { # sets $SECONDS_TAKEN
  rm -rf "$WORK/wget"
  local t
  t=$(now)
  wget -q -r -l inf -e robots=off --header="Cookie: MSPAuth=$TOKEN" -P "$WORK/wget" \
    --reject-regex 'logout|mygroups|acwarning' "http://$HOST:$PORT/Group1/pictures" || true
  SECONDS_TAKEN=$(since "$t")
  echo "wget -r seconds=$SECONDS_TAKEN files=$(find "$WORK/wget" -type f | wc -l)"
}

run_case() { # <name> <groupsim timing switches...>
  local name=$1
  shift
  echo "== 600 pictures, $name ($*)"
  start_sim 8 "$@"
  rm -rf "${WORK:?}/$name"
  engine "$name" 9 --urls "$WORK/$name-first.txt"
  local first=$SECONDS_TAKEN
  aria2 "$WORK/$name-first.txt"
  echo "   first pass: engine / aria2c = $(ratio "$first" "$SECONDS_TAKEN")"
  wget_recursive
  echo "   first pass: wget / engine = $(ratio "$SECONDS_TAKEN" "$first")"
  engine "$name" 9 --skip-known --urls "$WORK/$name-second.txt"
  local second=$SECONDS_TAKEN
  aria2 "$WORK/$name-second.txt"
  echo "   second pass: engine / aria2c = $(ratio "$second" "$SECONDS_TAKEN")"
  stop_sim
}

run_case even --latency 20
run_case jitter --latency 20 --jitter 10 --slow-answer-rate 0.03 --slow-answer-ms 300

echo "== 6,000 pictures (80 albums): peak resident set"
start_sim 80 --latency 20
engine rss 9
stop_sim

# A hostile server: every photo page is 60 MB. Pages past the page bound are
# refused, so memory stays bounded by what a page needs, not what is sent.
echo "== 150 photo pages of 60 MB each (2 albums): peak resident set"
start_sim 2 --photo-page-bytes 60000000
engine hugepages 9
stop_sim

# The HTTP client's own benchmark lives beside this one (BENCH_ENGINE_ONLY=1
# leaves it and the viewer's out).
[ -n "${BENCH_ENGINE_ONLY:-}" ] && exit 0
if [ -x "$(dirname "$0")/http/run.sh" ]; then
  echo "== HTTP client (bench/http)"
  "$(dirname "$0")/http/run.sh" "$BUILD"
fi

# The viewer's benchmark lives beside this one.
if [ -x "$(dirname "$0")/viewer/run.sh" ]; then
  echo "== Viewer (bench/viewer)"
  "$(dirname "$0")/viewer/run.sh" "$BUILD"
fi
