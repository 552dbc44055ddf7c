#!/usr/bin/env bash
# The demo: starts the bundled community emulator with the sample community,
# downloads every group of the sample account with harvella-cli into
# ./demo-output/pictures, prints the table and stops the emulator.
#
# The demo keeps its data root, history and profile store in
# ./demo-output/state, so it never touches the user's own configuration; a
# second run finds every picture in the history and downloads nothing.
set -euo pipefail
BUILD=${1:?usage: tools/demo.sh <build dir>}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$PWD/demo-output
STATE=$OUT/state
mkdir -p "$OUT/pictures" "$STATE/home" "$STATE/data" "$STATE/config" "$STATE/cache" "$STATE/runtime"
chmod 700 "$STATE/runtime"

SIM_LOG=$OUT/groupsim.log
"$BUILD/bin/groupsim" --community "$ROOT/tools/demo-community/sample.json" \
  --service-port 0 --passport-port 0 >"$SIM_LOG" 2>&1 &
SIM_PID=$!
stop_sim() { kill -TERM "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null || true; }
trap stop_sim EXIT

# The emulator prints its addresses once both hosts accept connections.
for _ in $(seq 1 100); do
  grep -q '^logout-host ' "$SIM_LOG" 2>/dev/null && break
  kill -0 "$SIM_PID" 2>/dev/null || { cat "$SIM_LOG" >&2; exit 1; }
  sleep 0.1
done
service=$(awk '$1 == "service" {print $2}' "$SIM_LOG")
signin=$(awk '$1 == "signin" {print $2}' "$SIM_LOG")
logout_host=$(awk '$1 == "logout-host" {print $2}' "$SIM_LOG")
read -r _ user password < <(grep '^account ' "$SIM_LOG" | head -n 1)
[ -n "$service" ] && [ -n "$signin" ] || { echo "groupsim did not start:" >&2; cat "$SIM_LOG" >&2; exit 1; }
echo "==> sample community on $service (sign-in $signin)"

status=0
printf '%s\n' "$password" | env HOME="$STATE/home" XDG_DATA_HOME="$STATE/data" \
  XDG_CONFIG_HOME="$STATE/config" XDG_CACHE_HOME="$STATE/cache" XDG_RUNTIME_DIR="$STATE/runtime" \
  QT_QPA_PLATFORM=offscreen \
  "$BUILD/bin/harvella-cli" --user "$user" --password-stdin \
  --service "$service" --signin "$signin" --logout-host "$logout_host" \
  --save-dir "$OUT/pictures" --threads 4 download || status=$?

echo
echo "==> pictures: $OUT/pictures (group / album / file)"
echo "==> $(find "$OUT/pictures" -type f | wc -l) files on disk"
exit "$status"
