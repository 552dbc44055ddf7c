#!/usr/bin/env bash
# bench/viewer/run.sh <build dir>: Vistelle's intake of 200 JPEG files of 12
# megapixels over the real hand-off, and the preview of a 24-megapixel JPEG
# scaled, whole and with `djpeg -scale 1/8` as the floor. Not a test: figures
# vary with the machine. Needs djpeg (./run bench installs libjpeg-turbo-progs).
set -euo pipefail
BUILD=$(cd "${1:?usage: bench/viewer/run.sh <build dir>}" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vistelle-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
QT_QPA_PLATFORM=offscreen "$BUILD/bin/vistelle-bench" --work "$WORK" --files "${FILES:-200}" \
  --runs "${RUNS:-7}" --djpeg "$(command -v djpeg || true)"
