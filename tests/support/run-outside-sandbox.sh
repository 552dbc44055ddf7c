#!/usr/bin/env bash
# Every test program, started by hand outside ctest with HOME at a folder of
# someone's own, ends before it writes anything: the marker files there and
# everything beside them stay as they were, and nothing new appears.
#
# usage: run-outside-sandbox.sh <folder of the test programs>
set -euo pipefail
TESTS=${1:?usage: run-outside-sandbox.sh <folder of the test programs>}
WORK=${HARVELLA_TEST_SANDBOX:?run through ctest}/outside
rm -rf "$WORK"
HOME_DIR=$WORK/home
mkdir -p "$HOME_DIR/.local/share/Tarnwick/Data" "$HOME_DIR/.config/Tarnwick"
echo keep >"$HOME_DIR/marker"
echo keep >"$HOME_DIR/.local/share/Tarnwick/Data/Options.ini"
echo keep >"$HOME_DIR/.config/Tarnwick/profiles.sqlite"
state() { (cd "$HOME_DIR" && find . -printf '%p %y %s %T@\n' | sort); }
before=$(state)

ran=0
failed=0
for program in "$TESTS"/tst_* "$TESTS"/fuzzreplay_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  ran=$((ran + 1))
  if env -i PATH=/usr/bin:/bin HOME="$HOME_DIR" QT_QPA_PLATFORM=offscreen \
      timeout 120 "$program" >"$WORK/last.log" 2>&1 </dev/null; then
    echo "$(basename "$program") ran outside its sandbox" >&2
    failed=1
  fi
  if [ "$(state)" != "$before" ]; then
    echo "$(basename "$program") changed the home it was started with:" >&2
    diff <(echo "$before") <(state) >&2 || true
    exit 1
  fi
done
[ "$ran" -gt 0 ] || { echo "no test program in $TESTS" >&2; exit 1; }
echo "$ran test programs refused to run outside their sandbox"
exit "$failed"
