#!/usr/bin/env bash
# How long after a JACK server's return the program's notes flow again: the program plays to a
# jack_midi_dump port, the server stops and starts again (a dump of the same name with it), and
# a key is typed every 50 ms until its note arrives. Runs on jackd and on PipeWire (PipeWire's
# JACK library, as pw-jack runs a program), each a server of its own.
#
#   . build/test-services/env.sh && bench/server-return.sh build [runs]
#
# Needs the harness's display and the PipeWire packages it unpacked (MELOTRIX_PIPEWIRE_ROOT).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/melotrix-server-return.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    "$root/tests/harness/pipewire.sh" stop "$work/pipewire" >/dev/null 2>&1 || true
    [[ -n ${jackd_pid:-} ]] && kill -TERM "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
now() { date +%s.%N; }

start_server() {
    if [[ $world == jackd ]]; then
        jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 \
            >"$work/jackd.log" 2>&1 &
        jackd_pid=$!
        jack_wait --server "$JACK_DEFAULT_SERVER" --wait --timeout 10 >/dev/null
    else
        "$root/tests/harness/pipewire.sh" start "$work/pipewire" "$MELOTRIX_PIPEWIRE_ROOT" >/dev/null
    fi
}
stop_server() {
    if [[ $world == jackd ]]; then
        kill -TERM "$jackd_pid"
        wait "$jackd_pid" 2>/dev/null || true
    else
        "$root/tests/harness/pipewire.sh" stop "$work/pipewire"
    fi
}
start_dump() {
    : >"$work/dump.txt"
    jack_midi_dump -a bench-dump >"$work/dump.txt" 2>/dev/null &
    dump_pid=$!
    pids+=("$dump_pid")
}

for world in jackd pipewire; do
    (
        if [[ $world == jackd ]]; then
            export JACK_DEFAULT_SERVER="melotrix-bench-$$"
        else
            start_server
            # shellcheck disable=SC1091
            . "$work/pipewire/env.sh"
            stop_server
        fi
        start_server
        start_dump
        mkdir -p "$work/program"
        cp "$build/melotrix" "$work/program/"
        (cd "$work/program" && exec ./melotrix --midi-mapper bench-dump >/dev/null 2>&1) &
        program=$!
        pids+=("$program")
        sleep 3
        window=$(xdotool search --sync --pid "$program" | tail -1)
        xdotool windowfocus --sync "$window"
        for ((run = 1; run <= runs; run++)); do
            kill "$dump_pid" 2>/dev/null || true
            stop_server
            sleep 1
            start_server
            back=$(now)
            start_dump
            until grep -q "90 30" "$work/dump.txt"; do
                xdotool key z
                sleep 0.05
                if (($(echo "$(now) - $back > 30" | bc))); then
                    echo "$world: no note within 30 s" >&2
                    break
                fi
            done
            printf '%s run %d: notes again %.2f s after the server was back\n' \
                "$world" "$run" "$(echo "$(now) - $back" | bc)"
        done
        kill "$program" "$dump_pid" 2>/dev/null || true
        stop_server
    )
done
