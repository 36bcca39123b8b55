#!/usr/bin/env bash
# Starts and stops the real services the tests talk to, inside a private folder:
#   - Xvfb on a free display (:90 and up),
#   - a PulseAudio server whose default sink is the null sink "melotrix_test"
#     (record it with: parec -d melotrix_test.monitor), kept ticking by a silent stream,
#   - a JACK server with the dummy driver, under a private server name.
#
#   services.sh start DIR   start them all, wait until each answers, write DIR/env.sh
#   services.sh start DIR pipewire
#                           the other world: Xvfb and, in place of PulseAudio and jackd, a
#                           PipeWire server with WirePlumber and pipewire-pulse (its null sink
#                           "melotrix_test"), with PipeWire's JACK library for JACK clients
#   services.sh stop DIR    stop them all (harmless when nothing runs)
#
# Either way PipeWire's packages are unpacked into DIR/pipewire-root (tests/harness/pipewire.sh),
# and env.sh names the script and the folder, so a test can run a PipeWire server of its own.
#
# Then: . DIR/env.sh && ctest ...
# Works as root and without a session bus. Logs go to DIR/logs/.
set -euo pipefail

readonly SINK=melotrix_test
pipewire_script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/pipewire.sh"
readonly WAIT_SECONDS=${MELOTRIX_HARNESS_WAIT:-15}

die() {
    echo "services.sh: $*" >&2
    exit 1
}

usage() {
    echo "usage: services.sh start DIR [pipewire] | stop DIR" >&2
    exit 2
}

[[ $# -eq 2 || ($# -eq 3 && $1 == start && $3 == pipewire) ]] || usage
action=$1
world=${3:-jackd}
mkdir -p "$2"
dir=$(cd "$2" && pwd)
run="$dir/run"
logs="$dir/logs"
pids="$dir/pids"

# The program each service runs, so a pid file never leads to another process.
program_of() {
    case $1 in
    xvfb) echo Xvfb ;;
    pulse-keepalive) echo pacat ;;
    *) echo "$1" ;;
    esac
}

alive() {
    [[ -f "$pids/$1" ]] || return 1
    [[ "$(ps -p "$(cat "$pids/$1")" -o comm= 2>/dev/null)" == "$(program_of "$1")" ]]
}

# Runs a service in its own session, so it outlives this script and its job control.
spawn() {
    local name=$1
    shift
    setsid "$@" </dev/null >"$logs/$name.log" 2>&1 &
    echo $! >"$pids/$name"
}

# wait_for NAME CHECK...: polls CHECK every 100 ms until it succeeds; fails naming NAME
# (and the tail of its log) when the service died or did not answer in time.
wait_for() {
    local name=$1
    shift
    local tries=$((WAIT_SECONDS * 10))
    while ((tries-- > 0)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        if ! alive "$name"; then
            tail -n 20 "$logs/$name.log" >&2 || true
            die "$name did not start (it exited; log: $logs/$name.log)"
        fi
        sleep 0.1
    done
    tail -n 20 "$logs/$name.log" >&2 || true
    die "$name did not become ready within ${WAIT_SECONDS}s (log: $logs/$name.log)"
}

stop_one() {
    local name=$1 pid tries
    [[ -f "$pids/$name" ]] || return 0
    pid=$(cat "$pids/$name")
    if alive "$name"; then
        kill -TERM "$pid" 2>/dev/null || true
        tries=50
        while kill -0 "$pid" 2>/dev/null && ((tries-- > 0)); do sleep 0.1; done
        if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
    fi
    rm -f "$pids/$name"
}

stop_all() {
    "$pipewire_script" stop "$dir/pipewire" || true
    stop_one jackd
    stop_one pulse-keepalive
    stop_one pulseaudio
    stop_one xvfb
    rm -f "$dir/env.sh"
}

start_xvfb() {
    local n
    for ((n = 90; n < 140; n++)); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        spawn xvfb Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset
        # A display taken between our check and Xvfb's start makes Xvfb exit: try the next.
        local tries=$((WAIT_SECONDS * 10))
        while ((tries-- > 0)); do
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                display=":$n"
                return 0
            fi
            alive xvfb || break
            sleep 0.1
        done
        alive xvfb || continue
        die "Xvfb did not become ready on :$n within ${WAIT_SECONDS}s (log: $logs/xvfb.log)"
    done
    die "Xvfb did not start: no free display between :90 and :139"
}

start_pulseaudio() {
    local home="$dir/pulse-home"
    mkdir -p "$home" "$run/pulse"
    pulse_socket="$run/pulse/native"
    cat >"$dir/pulse.pa" <<EOF
load-module module-native-protocol-unix socket=$pulse_socket auth-anonymous=1
load-module module-null-sink sink_name=$SINK sink_properties=device.description=$SINK
set-default-sink $SINK
EOF
    # Clients of the test run never spawn a server of their own, and bring a cookie (the
    # server takes anyone) so they do not complain about a missing one.
    printf 'autospawn = no\ncookie-file = %s\n' "$dir/pulse-cookie" >"$dir/pulse-client.conf"
    head -c 256 /dev/urandom >"$dir/pulse-cookie"
    # -n: none of the system's default modules (no session bus, no hardware); the server
    # stays up however long nothing plays, and keeps its state out of the real home.
    spawn pulseaudio env HOME="$home" XDG_RUNTIME_DIR="$run" XDG_CONFIG_HOME="$home" \
        PULSE_RUNTIME_PATH="$run/pulse" PULSE_STATE_PATH="$home/state" \
        DBUS_SESSION_BUS_ADDRESS=disabled: \
        pulseaudio -n -F "$dir/pulse.pa" --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no --system=no --disallow-exit --realtime=no --high-priority=no \
        --no-cpu-limit --log-target=stderr
    wait_for pulseaudio env PULSE_CLIENTCONFIG="$dir/pulse-client.conf" \
        pactl -s "$pulse_socket" list short sinks
    env PULSE_CLIENTCONFIG="$dir/pulse-client.conf" pactl -s "$pulse_socket" \
        list short sinks | grep -q "$SINK" ||
        die "pulseaudio started without the null sink $SINK (log: $logs/pulseaudio.log)"
    # With no stream, the null sink sleeps in 2-second blocks, and a stream that connects
    # then is not played for up to 2 s. A silent stream keeps its clock at a short period,
    # as a sound card's is, so the tests hear a new stream at once.
    spawn pulse-keepalive env PULSE_SERVER="$pulse_socket" \
        PULSE_CLIENTCONFIG="$dir/pulse-client.conf" \
        pacat --playback --latency-msec=100 --format=s16le --rate=48000 --channels=2 \
        --client-name=melotrix-harness-keepalive /dev/zero
    wait_for pulse-keepalive sink_plays
}

# The null sink plays: a tenth of a second of its monitor arrives within half a second.
sink_plays() {
    local bytes=$((48000 * 4 / 10)) got
    got=$(env PULSE_CLIENTCONFIG="$dir/pulse-client.conf" timeout 0.5 parec -s "$pulse_socket" \
        -d "$SINK.monitor" --format=s16le --rate=48000 --channels=2 --latency-msec=20 |
        head -c "$bytes" | wc -c)
    [[ "$got" -eq "$bytes" ]]
}

# JACK keeps a machine-wide table of 8 servers in /dev/shm, and a server that died without
# its clean exit keeps its row for good. When no JACK server runs at all, every jack file there
# is such a left-over: remove them, so a machine whose earlier runs were killed can start one.
clear_stale_jack() {
    if pgrep -x jackd >/dev/null 2>&1 || pgrep -x jackdbus >/dev/null 2>&1; then return 0; fi
    rm -f /dev/shm/jack-* /dev/shm/jack_* /dev/shm/sem.jack_* 2>/dev/null || true
}

start_jackd() {
    clear_stale_jack
    jack_server="melotrix-test-$$-$RANDOM"
    spawn jackd env JACK_NO_AUDIO_RESERVATION=1 DBUS_SESSION_BUS_ADDRESS=disabled: \
        jackd --no-realtime --timeout 5000 --name "$jack_server" -d dummy -r 48000 -p 256
    # (jack_wait --check exits 0 either way; --wait says whether the server came.)
    wait_for jackd env JACK_NO_START_SERVER=1 jack_wait --server "$jack_server" --wait --timeout 1
}

# PipeWire's packages for the tests that run a server of their own; without them (no package
# source) those tests say so and the rest run.
unpack_pipewire() {
    if "$pipewire_script" unpack "$dir/pipewire-root"; then
        pipewire_root="$dir/pipewire-root"
    else
        echo "services.sh: PipeWire's packages are not there; its tests will fail" >&2
        pipewire_root=
    fi
}

write_pipewire_env() {
    cat >"$dir/env.sh.new" <<EOF
# Written by tests/harness/services.sh; source it before running the tests.
export MELOTRIX_HARNESS_DIR='$dir'
export MELOTRIX_TEST_WORLD=pipewire
export DISPLAY='$display'
export JACK_NO_START_SERVER=1
export MELOTRIX_TEST_SINK='$SINK'
export MELOTRIX_PIPEWIRE_SCRIPT='$pipewire_script'
export MELOTRIX_PIPEWIRE_ROOT='$pipewire_root'
. '$dir/pipewire/env.sh'
# The tests look for a JACK server by this name; PipeWire's is the default one.
export JACK_DEFAULT_SERVER=default
EOF
    mv "$dir/env.sh.new" "$dir/env.sh"
}

write_env() {
    cat >"$dir/env.sh.new" <<EOF
# Written by tests/harness/services.sh; source it before running the tests.
export MELOTRIX_HARNESS_DIR='$dir'
export DISPLAY='$display'
export XDG_RUNTIME_DIR='$run'
export PULSE_SERVER='$pulse_socket'
export PULSE_CLIENTCONFIG='$dir/pulse-client.conf'
export JACK_DEFAULT_SERVER='$jack_server'
export JACK_NO_START_SERVER=1
export MELOTRIX_TEST_SINK='$SINK'
export MELOTRIX_PIPEWIRE_SCRIPT='$pipewire_script'
export MELOTRIX_PIPEWIRE_ROOT='$pipewire_root'
EOF
    mv "$dir/env.sh.new" "$dir/env.sh"
}

case "$action" in
start)
    for tool in Xvfb xdpyinfo pulseaudio pactl pacat parec jackd jack_wait jack_lsp jack_midi_dump; do
        command -v "$tool" >/dev/null || die "$tool is missing (run scripts/install-deps.sh --test)"
    done
    stop_all
    mkdir -p "$run" "$logs" "$pids"
    chmod 700 "$run"
    # Any failure below leaves nothing running behind.
    trap 'stop_all' EXIT
    start_xvfb
    unpack_pipewire
    if [[ $world == pipewire ]]; then
        [[ -n $pipewire_root ]] || die "PipeWire's packages could not be unpacked"
        "$pipewire_script" start "$dir/pipewire" "$pipewire_root"
        write_pipewire_env
        trap - EXIT
        echo "services.sh: Xvfb $display, PipeWire with WirePlumber and pipewire-pulse (sink $SINK)"
        echo "services.sh: . $dir/env.sh"
        exit 0
    fi
    start_pulseaudio
    start_jackd
    write_env
    trap - EXIT
    echo "services.sh: Xvfb $display, pulseaudio $pulse_socket (sink $SINK), jackd $jack_server"
    echo "services.sh: . $dir/env.sh"
    ;;
stop)
    stop_all
    ;;
*)
    usage
    ;;
esac
