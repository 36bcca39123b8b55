#!/usr/bin/env bash
# Takes the README's screenshots of the main window at device pixel ratio 1 and 2, and one of
# the jukebox with a folder of tunes loaded:
#   scripts/screenshots.sh [BUILD_DIR]   -> docs/melotrix.png, docs/melotrix@2x.png,
#                                           docs/jukebox.png
# Takes them with ImageMagick's import when it is there, else with GStreamer's ximagesrc.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
services="$build/shot-services"
"$root/tests/harness/services.sh" start "$services" >/dev/null
trap '"$root/tests/harness/services.sh" stop "$services" >/dev/null || true' EXIT
. "$services/env.sh"

shoot() { # window file
  if command -v import >/dev/null; then
    import -window "$1" "$2"
  else # the window's place on the screen: a window's own pixels are not kept without a compositor
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    gst-launch-1.0 -q ximagesrc startx="$X" starty="$Y" endx=$((X + WIDTH - 1)) \
      endy=$((Y + HEIGHT - 1)) show-pointer=false num-buffers=1 ! videoconvert ! pngenc ! \
      filesink location="$2"
  fi
}

only=${2:-all} # "jukebox": that shot only
for scale in 1 2; do
  [[ $only == jukebox ]] && break
  work=$(mktemp -d)
  cp "$build/melotrix" "$work/"
  printf '[Melotrix]\nLeft=40\nTop=40\n' >"$work/Melotrix.ini"
  QT_SCALE_FACTOR=$scale "$work/melotrix" &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --pid "$pid" --name '^Melotrix$' | head -1)
  sleep 1.5
  suffix=$([[ $scale == 2 ]] && echo "@2x" || true)
  shoot "$window" "$root/docs/melotrix$suffix.png"
  kill -TERM "$pid"
  wait "$pid" || true
  rm -rf "$work"
done

# The jukebox: switched on from the popup menu, a folder opened through the open dialog,
# its second tune playing.
work=$(mktemp -d)
cp "$build/melotrix" "$work/"
printf '[Melotrix]\nLeft=40\nTop=40\n[Jukebox]\nAutoplay=True\n' >"$work/Melotrix.ini"
mkdir "$work/Tunes"
tone=220
for name in "Evening Bells" "Harbour Lights" "Morning Walk" "Paper Boats" "Rainy Sunday" \
  "Slow River" "Winter Garden"; do
  sox -n -r 48000 -c 2 -b 16 "$work/Tunes/$name.wav" synth 20 sine $tone vol 0.3
  tone=$((tone + 55))
done
"$work/melotrix" &
pid=$!
window=$(xdotool search --sync --onlyvisible --pid "$pid" --name '^Melotrix$' | head -1)
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool windowfocus --sync "$window"
xdotool mousemove $((X + 60)) $((Y + 50)) click 3
sleep 0.5
xdotool key Down Down Return # past "CD Playback" to "Jukebox"
sleep 0.5
xdotool mousemove $((X + 20)) $((Y + 135)) click 1 # the open button
dialog=$(xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Open$' | head -1)
sleep 0.5
xdotool windowfocus --sync "$dialog"
xdotool type --delay 5 "$work/Tunes/Harbour Lights.wav"
xdotool key Return
sleep 4
xdotool mousemove $((X + 80)) $((Y + 83)) # over the title: the tip bar names the jukebox
sleep 0.5
shoot "$window" "$root/docs/jukebox.png"
kill -TERM "$pid"
wait "$pid" || true
rm -rf "$work"
[[ $only == jukebox ]] || echo "docs/melotrix.png docs/melotrix@2x.png written"
echo "docs/jukebox.png written"
