#!/usr/bin/env bash
# bench/http/run.sh <build dir>: 2,000 pictures of 20 KB from the service
# emulator (5 ms latency per request) with 9 parallel clients: the HTTP client
# with connection reuse, plain libcurl with reuse and with a new connection
# per file, and aria2c -j9 -x1 over the same addresses with the same cookie
# (as it comes, and without its per-download control files).
# Each variant runs RUNS times (5) after one warm-up round, in turn, and the
# table gives the median, fastest and slowest wall time of the whole process.
# Not a test: figures vary with the machine. Needs aria2c.
set -euo pipefail
BUILD=$(cd "${1:?usage: bench/http/run.sh <build dir>}" && pwd)
BIN=$BUILD/bin
RUNS=${RUNS:-5}
PORT=${BENCH_PORT:-18580}
TOKEN=httpbench-session
HOST=127.0.0.2
BASE=http://$HOST:$PORT/
# 1 group x 10 albums x 4 album pages x 50 photos = 2,000 pictures.
SIZES=(--albums 10 --album-pages 4 --photos 50 --image-bytes 20480)
THREADS=9
WORK=$(mktemp -d "${TMPDIR:-/tmp}/harvella-httpbench.XXXXXX")
SIM=

cleanup() {
  if [ -n "$SIM" ]; then
    kill "$SIM" 2>/dev/null || true
    wait "$SIM" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

command -v aria2c >/dev/null || { echo "aria2c is missing (apt-get install aria2)" >&2; exit 1; }

"$BIN/groupsim" --groups 1 "${SIZES[@]}" --latency 5 --test-session "$TOKEN" \
  --service-port "$PORT" --passport-port "$((PORT + 1))" >"$WORK/groupsim.out" 2>&1 &
SIM=$!
for _ in $(seq 200); do
  grep -qx ready "$WORK/groupsim.out" && break
  kill -0 "$SIM" 2>/dev/null || { cat "$WORK/groupsim.out" >&2; exit 1; }
  sleep 0.05
done
grep -qx ready "$WORK/groupsim.out" || { echo "groupsim did not start" >&2; exit 1; }

"$BIN/harvella-httpbench" --base "$BASE" "${SIZES[@]}" --list >"$WORK/urls.txt"
FILES=$(wc -l <"$WORK/urls.txt")
# aria2c names a file after the address's last word, which repeats across
# albums; give each its own name as the other variants do.
awk '{ printf "%s\n  out=%05d.jpg\n", $0, NR }' "$WORK/urls.txt" >"$WORK/aria2.txt"

VARIANTS=(wininet-reuse curl-reuse curl-fresh aria2c aria2c-nosave)

run_variant() { # <variant> <output folder>
  case "$1" in
    wininet-reuse | curl-reuse | curl-fresh)
      "$BIN/harvella-httpbench" --base "$BASE" --cookie "MSPAuth=$TOKEN" "${SIZES[@]}" \
        --threads "$THREADS" --client "${1%-*}" --mode "${1#*-}" --save "$2" >/dev/null
      ;;
    aria2c | aria2c-nosave)
      # aria2c writes a control file for every download before its body;
      # the second row turns that off to show what the disk writes cost.
      local extra=()
      if [ "$1" = aria2c-nosave ]; then extra=(--auto-save-interval=0); fi
      aria2c -j"$THREADS" -x1 -i "$WORK/aria2.txt" --header="Cookie: MSPAuth=$TOKEN" -d "$2" \
        --allow-overwrite=true --auto-file-renaming=false --console-log-level=error \
        --summary-interval=0 --download-result=hide -q "${extra[@]}"
      ;;
  esac
}

now() { date +%s.%N; }

for round in $(seq 0 "$RUNS"); do
  for v in "${VARIANTS[@]}"; do
    out=$WORK/out-$v
    rm -rf "$out"
    t=$(now)
    run_variant "$v" "$out" || { echo "$v failed" >&2; exit 1; }
    e=$(now)
    got=$(find "$out" -type f -size 20480c | wc -l)
    [ "$got" -eq "$FILES" ] || { echo "$v: $got of $FILES files complete" >&2; exit 1; }
    # Round 0 warms the caches and is not counted.
    if [ "$round" -gt 0 ]; then
      awk -v a="$t" -v b="$e" 'BEGIN { printf "%.3f\n", b - a }' >>"$WORK/times-$v"
    fi
  done
done

echo "$FILES files of 20 KB, $THREADS parallel clients, 5 ms latency per request, $RUNS runs each"
printf '%-16s %8s %8s %8s %10s\n' variant median min max files/s
for v in "${VARIANTS[@]}"; do
  sort -n "$WORK/times-$v" | awk -v name="$v" -v files="$FILES" '
    { t[NR] = $1 }
    END {
      m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
      printf "%-16s %8.2f %8.2f %8.2f %10.0f\n", name, m, t[1], t[NR], files / m
    }'
done
