#!/usr/bin/env bash
# Takes the README's pictures of the About box and of the flat instrument selector:
#   scripts/screenshots-about.sh [BUILD_DIR]   -> docs/about.png, docs/selector.png
# The selector is shown at twice its size, flat on the left and raised under the pointer on
# the right. Needs ImageMagick's import and convert (apt install imagemagick).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
# Services already started (their env.sh sourced) are used as they are.
services=${MELOTRIX_HARNESS_DIR:-}
own=
if [[ -z $services ]]; then
  services="$build/shot-services"
  "$root/tests/harness/services.sh" start "$services" >/dev/null
  own=1
fi
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill -TERM "$pid" 2>/dev/null && wait "$pid" || true
  rm -rf "$work"
  [[ -n $own ]] && "$root/tests/harness/services.sh" stop "$services" >/dev/null || true
}
trap cleanup EXIT
. "$services/env.sh"
cp "$build/melotrix" "$work/"
printf '[Melotrix]\nLeft=40\nTop=40\n' >"$work/Melotrix.ini"
"$work/melotrix" &
pid=$!
# A window of the program by its name, waited for (at most 10 s).
find_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -1 || true)
    [[ -n $id ]] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window $1" >&2
  exit 1
}
# Grabs a window from the screen; the box at x,y with width x height inside it, if given.
grab() {
  local id=$1 out=$2 part=${3:-}
  eval "$(xdotool getwindowgeometry --shell "$id")"
  local area="${WIDTH}x${HEIGHT}+${X}+${Y}"
  if [[ -n $part ]]; then
    read -r px py pw ph <<<"$part"
    area="${pw}x${ph}+$((X + px))+$((Y + py))"
  fi
  import -window root -crop "$area" +repage "$out"
}
sleep 2 # past the opening animation, whose overlay window goes again
window=$(find_window '^Melotrix$')
# The selector lies at 10,57 (138 x 14) in the window: flat, then with the pointer over it.
grab "$window" "$work/flat.png" "6 53 146 22"
xdotool mousemove 100 104 sleep 0.1 mousemove 102 104 sleep 0.3
grab "$window" "$work/raised.png" "6 53 146 22"
convert "$work/flat.png" "$work/raised.png" -background black -splice 8x0 +append -chop 8x0 \
  +repage -filter point -resize 200% "$root/docs/selector.png"
# The About box from the popup menu (its A key), with the demo playing.
xdotool mousemove 100 90 click 3 sleep 0.5 key a
about=$(find_window '^About Melotrix$')
sleep 1.5
grab "$about" "$root/docs/about.png"
echo "docs/about.png docs/selector.png written"
