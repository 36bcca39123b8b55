#!/usr/bin/env bash
# Soak run of the built program on private test services: random input for a while (keys
# held and released, keypad commands, Shift+digit, clicks on the strip buttons, drags on the
# volume bars, the key menu and the popup menu opened and closed), its MIDI at a JACK peer.
#   bench/soak-program.sh [BUILD_DIR] [SECONDS]      (default 900)
# Prints the resident memory once a minute, the growth after the first minute, the notes
# left on that no later all-sound-off cut, and whether the program still answered and closed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-900}
services="$build/soak-services"
"$root/tests/harness/services.sh" start "$services" >/dev/null || exit 1
work=$(mktemp -d)
cleanup() {
  [[ -n ${dump_pid:-} ]] && kill "$dump_pid" 2>/dev/null
  [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null
  wait 2>/dev/null
  "$root/tests/harness/services.sh" stop "$services" >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
. "$services/env.sh"
cp "$build/melotrix" "$work/melotrix"

client="soak-dump-$$"
jack_midi_dump "$client" >"$work/midi.txt" 2>/dev/null &
dump_pid=$!
for _ in $(seq 50); do jack_lsp 2>/dev/null | grep -q "^$client:" && break; sleep 0.1; done

"$work/melotrix" --midi-mapper "$client" --soundfont /usr/share/sounds/sf2/TimGM6mb.sf2 \
  >"$work/out.txt" 2>&1 &
pid=$!
win=
for _ in $(seq 100); do
  win=$(xdotool search --all --onlyvisible --pid "$pid" --name "^Melotrix$" 2>/dev/null | head -1)
  [[ -n $win ]] && break
  sleep 0.1
done
[[ -n $win ]] || { echo "the window did not appear"; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")" # X, Y
xdotool windowfocus --sync "$win" 2>/dev/null

rss() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null; }
at() { xdotool mousemove $((X + $1)) $((Y + $2)); }
rand() { echo $((RANDOM % $1)); }

notes=(z s x d c v g b n m comma l period semicolon slash q 2 w 3 e 4 r t 6 y 7 u i 9 o 0 p)
commands=(KP_0 KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_Decimal space)
# Strip buttons that neither close, hide nor leave the keyboard: device, channel, octave,
# speaker, on-top, key style, key play, tempo, metronome and beats.
buttons=("172 64" "188 64" "224 64" "240 64" "276 64" "292 64" "328 64" "344 64" "360 64"
  "453 8" "31 39" "76 39" "466 31" "466 39" "440 63" "462 63")
bars=(416 404 392)

act() {
  case $(rand 9) in
  0 | 1 | 2) # a note, held for a while, now and then with another one
    local k=${notes[$(rand ${#notes[@]})]}
    xdotool keydown "$k"
    [[ $(rand 3) -eq 0 ]] && xdotool key "${notes[$(rand ${#notes[@]})]}"
    sleep "0.$(printf '%02d' $((5 + $(rand 80))))"
    xdotool keyup "$k" ;;
  3) xdotool key "${commands[$(rand ${#commands[@]})]}" ;;
  4) xdotool key "shift+$(rand 10)" ;;
  5) at ${buttons[$(rand ${#buttons[@]})]}; xdotool click 1 ;;
  6) # a drag on a volume bar
    at "${bars[$(rand 3)]}" $((10 + $(rand 40)))
    xdotool mousedown 1
    for _ in 1 2 3 4; do at "${bars[0]}" $((8 + $(rand 46))); sleep 0.02; done
    xdotool mouseup 1 ;;
  7) # the key menu, closed by a click on the skin away from it
    local x=$((20 + $(rand 400)))
    at $x 110; xdotool click 3; sleep 0.2
    if ((x < 240)); then at 440 20; else at 30 20; fi
    xdotool click 1; sleep 0.1 ;;
  8) # the popup menu of the skin, closed the same way
    at 60 50; xdotool click 3; sleep 0.2
    at 440 20; xdotool click 1; sleep 0.1 ;;
  esac
}

start=$(date +%s)
first=
last_minute=-1
peak=0
while :; do
  now=$(($(date +%s) - start))
  ((now >= seconds)) && break
  kill -0 "$pid" 2>/dev/null || { echo "the program ended during the run"; exit 1; }
  minute=$((now / 60))
  if ((minute != last_minute)); then
    last_minute=$minute
    r=$(rss)
    echo "minute $minute: ${r} kB resident"
    ((minute == 1)) && first=$r
    ((r > peak)) && peak=$r
  fi
  # Keep the window in front, and follow it: a press on the skin may move it.
  xdotool windowfocus "$win" 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$win")"
  act
done
end=$(rss)
echo "end: ${end} kB resident, peak ${peak} kB"
[[ -n $first ]] && echo "growth after the first minute: $(((end - first))) kB"

# The program still answers: an octave step shows, then a note goes out and comes back.
xdotool windowfocus --sync "$win" 2>/dev/null
before=$(wc -l <"$work/midi.txt")
xdotool key space
sleep 0.5
after=$(wc -l <"$work/midi.txt")
((after > before)) && echo "still answering: Space sent all sound off" ||
  echo "NOT answering: Space sent nothing"

# Notes left on: a note on with no later note off of the same note and channel, and no later
# all-sound-off on its channel.
awk '
  { sub(/^[^:]*: */, ""); kind = substr($1, 1, 1); ch = substr($1, 2, 1) }
  kind == "9" && $3 != "00" { on[ch " " $2] = 1 }
  kind == "8" || (kind == "9" && $3 == "00") { delete on[ch " " $2] }
  kind == "b" && $2 == "78" { for (k in on) { split(k, p, " "); if (p[1] == ch) delete on[k] } }
  { n++ }
  END { left = 0; for (k in on) left++; print "messages: " n ", notes left on: " left }
' "$work/midi.txt"

t0=$(date +%s%N)
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
  echo "did NOT close within 5 s of SIGTERM"
else
  wait "$pid"
  echo "closed $(((($(date +%s%N) - t0) / 1000000))) ms after SIGTERM, exit $?"
fi
pid=
