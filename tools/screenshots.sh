#!/usr/bin/env bash
# Draws the screenshots of Harvella's windows shown in the README into
# docs/screenshots/ (offscreen: no display needed). Usage: tools/screenshots.sh [BUILD-DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
cmake --build "$BUILD" --target harvella-screenshots
"$BUILD/bin/harvella-screenshots" "$ROOT/docs/screenshots"
