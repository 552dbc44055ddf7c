#!/usr/bin/env bash
# Installs what the build made into a temporary prefix (cmake --install, no
# rebuild) and runs the installed programs as a user would: harvella-cli tries
# the sample community of the installed emulator (--demo), signs in to the
# emulator and downloads one group, its shell completion offers the cached
# group names, Vistelle opens a picture offscreen. The installed desktop
# entries, AppStream files and manual pages must validate.
#
# Usage: run-install-test.sh BUILD-DIR SOURCE-DIR VERSION
# Runs inside the test's sandbox HOME and XDG folders (cmake/HarvellaTests.cmake).
set -euo pipefail
BUILD=$1 SRC=$2 VERSION=$3
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits until a command succeeds, at most SECONDS (it polls; nothing waits a fixed time).
wait_for() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" || { cat "$WORK/install.log"; fail "cmake --install"; }

echo "== the installed files"
[ "$(ls "$PREFIX/bin" | sort | tr '\n' ' ')" = "groupsim harvella harvella-cli vistelle " ] ||
  fail "bin/ holds: $(ls "$PREFIX/bin" | tr '\n' ' ')"
for f in share/harvella/ok.wav share/harvella/error.wav share/harvella/help/msnhelp.html \
    share/harvella/translations/harvella_de.qm share/vistelle/translations/vistelle_de.qm \
    share/applications/example.tarnwick.Harvella.desktop \
    share/applications/example.tarnwick.Vistelle.desktop \
    share/metainfo/example.tarnwick.Harvella.metainfo.xml \
    share/metainfo/example.tarnwick.Vistelle.metainfo.xml \
    share/icons/hicolor/scalable/apps/harvella.svg share/icons/hicolor/48x48/apps/harvella.png \
    share/icons/hicolor/scalable/apps/vistelle.svg \
    share/man/man1/harvella.1.gz share/man/man1/harvella-cli.1.gz share/man/man1/vistelle.1.gz \
    share/man/man1/groupsim.1.gz share/harvella-groupsim/sample.json \
    share/bash-completion/completions/harvella-cli \
    share/doc/harvella/copyright share/doc/harvella/README share/doc/harvella/help/msnhelp.html \
    share/doc/vistelle/copyright share/doc/harvella-groupsim/copyright; do
  [ -s "$PREFIX/$f" ] || fail "missing: $f"
done
for sound in ok error; do
  [ "$(head -c 4 "$PREFIX/share/harvella/$sound.wav")" = RIFF ] || fail "$sound.wav is no WAVE file"
done

# The small icons are the scalable picture drawn at their sizes.
for size in 24 48; do
  dims=$(od -An -tu1 -j16 -N8 "$PREFIX/share/icons/hicolor/${size}x${size}/apps/harvella.png" | awk '{print $3 * 256 + $4, $7 * 256 + $8}')
  [ "$dims" = "$size $size" ] || fail "the ${size}x${size} icon is $dims"
done

echo "== one version everywhere"
for program in harvella harvella-cli vistelle groupsim; do
  out=$("$PREFIX/bin/$program" --version)
  [ "$out" = "$program $VERSION" ] || fail "$program --version says '$out', not '$program $VERSION'"
done
grep -q "<release version=\"$VERSION\"" "$PREFIX/share/metainfo/example.tarnwick.Harvella.metainfo.xml" ||
  fail "the AppStream release is not $VERSION"

echo "== desktop entries, AppStream files, manual pages"
desktop-file-validate "$PREFIX"/share/applications/*.desktop
for f in "$PREFIX"/share/metainfo/*.xml; do appstreamcli validate --no-net "$f"; done
for page in "$PREFIX"/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

echo "== the user's README, not the developer's"
grep -q 'Removing the programs' "$PREFIX/share/doc/harvella/README" || fail "share/doc/harvella/README is not the user's"
! grep -q '\./run\|build/bin' "$PREFIX/share/doc/harvella/README" || fail "share/doc/harvella/README speaks of the build"

echo "== the installed harvella-cli on the sample community (--demo)"
QT_QPA_PLATFORM=offscreen "$PREFIX/bin/harvella-cli" --demo --save-dir "$WORK/demo" download \
  >"$WORK/demo.out" 2>"$WORK/demo.err" || { cat "$WORK/demo.out" "$WORK/demo.err"; fail "harvella-cli --demo download"; }
[ "$(grep -c 'Completed' "$WORK/demo.out")" -eq 4 ] || { cat "$WORK/demo.out"; fail "not every sample group completed"; }
[ ! -s "$WORK/demo.err" ] || { cat "$WORK/demo.err"; fail "harvella-cli --demo wrote to standard error"; }
echo "sample community: $(find "$WORK/demo" -type f | wc -l) pictures"
# Without the emulator the program names the package that brings it.
mv "$PREFIX/bin/groupsim" "$WORK/groupsim.away"
status=0
QT_QPA_PLATFORM=offscreen "$PREFIX/bin/harvella-cli" --demo groups >"$WORK/nodemo.out" 2>"$WORK/nodemo.err" || status=$?
mv "$WORK/groupsim.away" "$PREFIX/bin/groupsim"
[ "$status" -eq 2 ] && grep -q 'harvella-groupsim' "$WORK/nodemo.err" ||
  { cat "$WORK/nodemo.err"; fail "--demo without the emulator ended $status without naming its package"; }

echo "== the installed harvella-cli against the emulator"
SIM_LOG=$WORK/groupsim.log
"$PREFIX/bin/groupsim" --community "$PREFIX/share/harvella-groupsim/sample.json" \
  --service-port 0 --passport-port 0 >"$SIM_LOG" 2>&1 &
PIDS+=($!)
wait_for 30 grep -q '^logout-host ' "$SIM_LOG" || { cat "$SIM_LOG"; fail "groupsim did not start"; }
service=$(awk '$1 == "service" {print $2}' "$SIM_LOG")
signin=$(awk '$1 == "signin" {print $2}' "$SIM_LOG")
logout_host=$(awk '$1 == "logout-host" {print $2}' "$SIM_LOG")
read -r _ user password < <(grep '^account ' "$SIM_LOG" | head -n 1)
group=CityLights
printf '%s\n' "$password" | QT_QPA_PLATFORM=offscreen "$PREFIX/bin/harvella-cli" \
  --user "$user" --password-stdin --service "$service" --signin "$signin" \
  --logout-host "$logout_host" --save-dir "$WORK/pictures" --cached download "$group" \
  >"$WORK/cli.out" 2>"$WORK/cli.err" || { cat "$WORK/cli.out" "$WORK/cli.err"; fail "harvella-cli download"; }
grep -q "^$group .*Completed" "$WORK/cli.out" || { cat "$WORK/cli.out"; fail "$group did not complete"; }
pictures=$(find "$WORK/pictures/$group" -type f | wc -l)
[ "$pictures" -gt 0 ] || fail "no picture saved"
echo "$group: $pictures pictures"

echo "== bash completion"
complete_words() { # prints the completions of the words given, the last one being completed
  PATH=$PREFIX/bin:$PATH bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
    _harvella_cli; printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$PREFIX/share/bash-completion/completions/harvella-cli" "$@"
}
[ "$(complete_words harvella-cli --redo)" = --redownload ] || fail "options are not completed"
[ "$(complete_words harvella-cli down)" = download ] || fail "commands are not completed"
offered=$(complete_words harvella-cli --user "$user" download "")
grep -qx "$group" <<<"$offered" || fail "cached groups not offered: $offered"
[ "$(wc -l <<<"$offered")" -gt 1 ] || fail "only one cached group offered: $offered"

echo "== the installed vistelle with a picture"
# A JPEG picture saved under another extension and opened on the command
# line: the viewer probes and lists it (its trace says so), and leaves the
# user's file under its own name.
picture=$(find "$WORK/pictures/$group" -name '*.jpg' | head -n 1)
[ -n "$picture" ] || fail "no JPEG picture downloaded"
cp "$picture" "$WORK/probe.bmp"
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="vistelle.trace.debug=true" \
  "$PREFIX/bin/vistelle" "$WORK/probe.bmp" >"$WORK/vistelle.log" 2>&1 &
PIDS+=($!)
wait_for 60 grep -qF "Listed $WORK/probe.bmp" "$WORK/vistelle.log" ||
  { cat "$WORK/vistelle.log"; fail "vistelle did not take the picture in"; }
[ -f "$WORK/probe.bmp" ] && [ ! -e "$WORK/probe.jpg" ] || fail "vistelle renamed the user's file"
echo "vistelle listed probe.bmp under its own name"
echo "PASS"
