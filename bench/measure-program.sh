#!/usr/bin/env bash
# Whole-program figures of the built program on private services (Xvfb, PulseAudio, JACK):
#   bench/measure-program.sh [--peers] [BUILD_DIR] [RUNS]
# For the system's default SoundFont, FluidR3_GM (fluid-soundfont-gm) when installed, and
# TimGM6mb, each named with --soundfont: exec to first pixels and to the main
# window, the longest window-thread stall in the first second, resident memory (also less the
# JACK server's shared segments, which libjack locks into every client) and private memory,
# idle CPU, CPU with one key held; then, on a server with a 64-frame period, idle CPU with the
# mapper on a JACK port, key to MIDI at a JACK client, a note played into "MIDI in" to its
# arrival from "MIDI out" (JACK frames, stamped by the client on both sides), and idle CPU
# with the built-in synthesizer beside the lasting JACK client. Medians of RUNS alternating runs, on two cores (taskset -c 0,1).
# --peers: VMPK on its FluidSynth backend with the same SoundFont (configured in a private
# home) and jack-keyboard beside it (key to MIDI, first pixels, memory, CPU), alternating.
set -euo pipefail
peers=0
if [[ ${1:-} == --peers ]]; then peers=1; shift; fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
services="$build/bench-services"
"$root/tests/harness/services.sh" start "$services" >/dev/null
jack64=""
cleanup() {
  [[ -n $jack64 ]] && kill -TERM "$jack64" 2>/dev/null && wait "$jack64" 2>/dev/null || true
  "$root/tests/harness/services.sh" stop "$services" >/dev/null || true
  rm -rf "$work"
}
work=$(mktemp -d)
trap cleanup EXIT
. "$services/env.sh"
cp "$build/melotrix" "$work/melotrix"
measure="$build/bench/measure_program"
timgm=/usr/share/sounds/sf2/TimGM6mb.sf2
soundfonts=()
for sf in "$(readlink -f /usr/share/sounds/sf2/default-GM.sf2 2>/dev/null || true)" \
  /usr/share/sounds/sf2/FluidR3_GM.sf2 "$timgm"; do
  [[ -f $sf && " ${soundfonts[*]} " != *" $sf "* ]] && soundfonts+=("$sf")
done

# run NAME ARGS...: one measurement, its "figure value" lines prefixed by NAME.
run() {
  local name=$1
  shift
  taskset -c 0,1 "$measure" "$@" 2>/dev/null | sed "s/^/$name /" >>"$work/figures"
}

# vmpk_home SOUNDFONT: a private home whose VMPK settings play on its FluidSynth backend
# through PulseAudio with SOUNDFONT; prints the home. VMPK keeps them with QSettings and
# writes them back only on File > Quit, so every run starts from this file.
vmpk_home() {
  local home="$work/vmpk-$(basename "$1" .sf2)"
  mkdir -p "$home/.config/vmpk.sourceforge.net"
  printf '[Connections]\nOutputDriver=FluidSynth\nOutPort=FluidSynth\n\n[FluidSynth]\n%s\n%s\n' \
    "AudioDriver=pulseaudio" "InstrumentsDefinition=$1" \
    >"$home/.config/vmpk.sourceforge.net/VMPK.conf"
  echo "$home"
}

# run_vmpk SOUNDFONT: VMPK's figures; its main window is the 986x196 one (a 620x202 window
# is mapped first, and counts as its first pixels).
run_vmpk() {
  local home
  home=$(vmpk_home "$1")
  HOME=$home XDG_CONFIG_HOME=$home/.config run "vmpk@$(basename "$1" .sf2)" --main 986x196 \
    --class vmpk "$(command -v vmpk)"
}

# A peer that is not installed is left out, with a word, rather than failing the run.
vmpk=0 jackkb=0
if ((peers)); then
  command -v vmpk >/dev/null && vmpk=1 || echo "measure-program.sh: no vmpk; left out" >&2
  command -v jack-keyboard >/dev/null && jackkb=1 ||
    echo "measure-program.sh: no jack-keyboard; left out" >&2
fi

for i in $(seq 1 "$runs"); do
  for sf in "${soundfonts[@]}"; do
    run "melotrix@$(basename "$sf" .sf2)" "$work/melotrix" --soundfont "$sf"
    ((vmpk)) && run_vmpk "$sf"
  done
  ((jackkb)) && run "jack-keyboard" --main any --class jack-keyboard "$(command -v jack-keyboard)"
done

# Key to MIDI on a server of its own at a 64-frame period (1.3 ms at 48 kHz).
export JACK_DEFAULT_SERVER="melotrix-bench-$$"
JACK_NO_AUDIO_RESERVATION=1 jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 \
  -p 64 >"$work/jackd.log" 2>&1 &
jack64=$!
if jack_wait --server "$JACK_DEFAULT_SERVER" --wait --timeout 5 >/dev/null 2>&1; then
  # Idle over 10 s with the mapper on the probe's port, key to MIDI, and a note played
  # into "MIDI in" to its arrival from "MIDI out"; then idle with the built-in synthesizer
  # while the lasting client is on the server.
  for i in $(seq 1 "$runs"); do
    run "melotrix@jack64" --idle 10 --jack-midi measure-midi --midi-thru 1 "$work/melotrix" \
      --midi-mapper measure-midi --midi-input measure-midi-source:out
    run "melotrix@jack64-synth" --idle 10 "$work/melotrix" --soundfont "$timgm"
    ((jackkb)) && run "jack-keyboard@jack64" --idle 10 --main any --class jack-keyboard \
      --jack-midi measure-midi "$(command -v jack-keyboard)" -a measure-midi:in
  done
else
  # JACK serves a few servers per machine at most; the other figures still stand.
  echo "measure-program.sh: no JACK server at a 64-frame period; key to MIDI left out:" >&2
  tail -n 3 "$work/jackd.log" >&2
fi

# Medians per program and figure; with peers, Melotrix's figures over VMPK's with the same
# SoundFont and over jack-keyboard's.
python3 - "$work/figures" <<'PY'
import collections, statistics, sys
values = collections.defaultdict(list)
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) >= 3:
        values[(parts[0], parts[1])].append(float(parts[2]))
names = sorted({n for n, _ in values})
figures = ["first_pixels_ms", "main_window_ms", "stall_ms", "rss_mib", "rss_less_jack_mib",
           "private_mib",
           "idle_cpu_pct", "note_cpu_pct", "key_to_midi_ms", "midi_thru_ms", "midi_thru_periods"]
print("%-16s" % "figure" + "".join("%26s" % n for n in names))
for f in figures:
    row = [statistics.median(values[(n, f)]) if values[(n, f)] else None for n in names]
    if all(v is None for v in row): continue
    print("%-16s" % f + "".join("%26s" % ("-" if v is None else "%.3g" % v) for v in row))

def med(n, f):
    return statistics.median(values[(n, f)]) if values[(n, f)] else None
sounding = [n for n in names if n.startswith("melotrix@") and "jack64" not in n]
pairs = [(n, "vmpk@" + n.split("@")[1]) for n in sounding]
pairs += [(n, "jack-keyboard") for n in sounding] + [("melotrix@jack64", "jack-keyboard@jack64"),
                                                    ("melotrix@jack64-synth", "jack-keyboard@jack64")]
lines = []
for mine, peer in pairs:
    for f in figures:
        a, b = med(mine, f), med(peer, f)
        if a is not None and b:
            lines.append("%-16s %s / %s = %.2f" % (f, mine, peer, a / b))
if lines:
    print("\nratios")
    print("\n".join(lines))
PY
