#!/usr/bin/env bash
# Takes the README's screenshots of the main window at device pixel ratio 1 and 2:
#   scripts/screenshots.sh [BUILD_DIR]   -> docs/melotrix.png, docs/melotrix@2x.png
# Needs ImageMagick's import (apt install imagemagick).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
services="$build/shot-services"
"$root/tests/harness/services.sh" start "$services" >/dev/null
trap '"$root/tests/harness/services.sh" stop "$services" >/dev/null || true' EXIT
. "$services/env.sh"
for scale in 1 2; do
  work=$(mktemp -d)
  cp "$build/melotrix" "$work/"
  printf '[Melotrix]\nLeft=40\nTop=40\n' >"$work/Melotrix.ini"
  QT_SCALE_FACTOR=$scale "$work/melotrix" &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --pid "$pid" --name '^Melotrix$' | head -1)
  sleep 1.5
  suffix=$([[ $scale == 2 ]] && echo "@2x" || true)
  import -window "$window" "$root/docs/melotrix$suffix.png"
  kill -TERM "$pid"
  wait "$pid" || true
  rm -rf "$work"
done
echo "docs/melotrix.png docs/melotrix@2x.png written"
