#!/usr/bin/env bash
# Draws the screenshots of Harvella's windows shown in the README into
# docs/screenshots/, and the German ones into docs/screenshots/de/ (offscreen:
# no display needed). Usage: tools/screenshots.sh [BUILD-DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
cmake --build "$BUILD" --target harvella-screenshots harvella_translations
LANG=C.UTF-8 LC_ALL= LC_MESSAGES= "$BUILD/bin/harvella-screenshots" "$ROOT/docs/screenshots"
LANG=de_DE.UTF-8 LC_ALL= LC_MESSAGES= "$BUILD/bin/harvella-screenshots" "$ROOT/docs/screenshots/de"
