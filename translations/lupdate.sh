#!/usr/bin/env bash
# Brings the catalogues of translations/ up to date with the texts in the
# code: translations/lupdate.sh [OUT-DIR]. Without OUT-DIR the .ts files of
# translations/ are updated in place (translations kept, new texts added
# unfinished, texts gone from the code dropped); with it, updated copies land
# in OUT-DIR and the tree stays as it is (the test does that).
#
# Harvella's texts pass through Tr() (core/translate.h), which looks them up
# in the one context "Harvella". lupdate records a tr()-like call in the
# context of the class around it, and drops a call outside a class ("cannot
# be called without context"), so no -tr-function-alias gives the context of
# Tr(). Instead lupdate reads a copy of the sources in which each Tr( reads
# QT_TRANSLATE_NOOP("Harvella", -- the same line, so line numbers stay -- and
# records exactly the context the program asks for. Vistelle's texts are
# plain tr() calls in its classes and are read as they are.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/translations}
# Qt 6's lupdate (qt6-l10n-tools); a plain "lupdate" on the PATH may be Qt 5's.
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
[ -x "$LUPDATE" ] || LUPDATE=$(command -v lupdate-qt6 || command -v lupdate) ||
  { echo "lupdate of Qt 6 not found (package qt6-l10n-tools)" >&2; exit 1; }
HARVELLA_DIRS=(core web session archive download engine model ui maintenance cli app)
LANGUAGES=(de)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$OUT"

for dir in "${HARVELLA_DIRS[@]}"; do
  [ -d "$ROOT/$dir" ] || continue
  while IFS= read -r -d '' file; do
    rel=${file#"$ROOT"/}
    mkdir -p "$work/harvella/$(dirname "$rel")"
    if [ "$rel" = core/translate.h ]; then
      cp "$file" "$work/harvella/$rel"
    else
      sed 's/\bTr(/QT_TRANSLATE_NOOP("Harvella", /g' "$file" >"$work/harvella/$rel"
    fi
  done < <(find "$ROOT/$dir" -name '*.cpp' -print0 -o -name '*.h' -print0)
done
# Texts that tables in the code hand to Tr() later, listed where lupdate sees them.
cp "$ROOT"/translations/harvella_*.cpp "$work/harvella/"

update() { # <catalogue> <include root> <sources...>
  local catalogue=$1 includes=$2 lang ts
  shift 2
  for lang in "${LANGUAGES[@]}"; do
    ts=$OUT/${catalogue}_$lang.ts
    if [ "$OUT" != "$ROOT/translations" ] && [ -f "$ROOT/translations/${catalogue}_$lang.ts" ]; then
      cp "$ROOT/translations/${catalogue}_$lang.ts" "$ts"
    fi
    "$LUPDATE" -silent -no-obsolete -locations none -no-ui-lines -source-language en \
      -target-language "$lang" -I "$includes" "$@" -ts "$ts"
  done
}
update harvella "$work/harvella" "$work/harvella"
update vistelle "$ROOT" "$ROOT/viewer" "$ROOT/translations/vistelle_tables.cpp"
