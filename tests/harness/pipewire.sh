#!/usr/bin/env bash
# A private PipeWire desktop audio server, as Debian 12 ships it: PipeWire with WirePlumber and
# pipewire-pulse, whose default sink is a null sink, in a folder of its own. pipewire-pulse
# conflicts with the pulseaudio package the other services use, so the packages are never
# installed: they are unpacked into ROOT and run from there.
#
#   pipewire.sh unpack ROOT      download and unpack the packages into ROOT (once)
#   pipewire.sh start DIR ROOT   start the three, wait until each answers, write DIR/env.sh
#   pipewire.sh stop DIR         stop them (harmless when nothing runs)
#
# DIR/env.sh points XDG_RUNTIME_DIR, PULSE_SERVER and the JACK library (LD_LIBRARY_PATH, as
# pw-jack does) at this server. Logs go to DIR/logs/.
set -euo pipefail

readonly SINK=${MELOTRIX_PIPEWIRE_SINK:-melotrix_test}
readonly WAIT_SECONDS=${MELOTRIX_HARNESS_WAIT:-15}
readonly PACKAGES=(pipewire pipewire-bin libpipewire-0.3-0 libpipewire-0.3-modules
    libpipewire-0.3-common pipewire-jack pipewire-pulse wireplumber libwireplumber-0.4-0
    libspa-0.2-modules liblua5.3-0)

die() {
    echo "pipewire.sh: $*" >&2
    exit 1
}

usage() {
    echo "usage: pipewire.sh unpack ROOT | start DIR ROOT | stop DIR" >&2
    exit 2
}

unpack() {
    local root=$1
    [[ -x "$root/usr/bin/pipewire" && -x "$root/usr/bin/wireplumber" ]] && return 0
    command -v apt-get >/dev/null || die "apt-get is missing: PipeWire cannot be unpacked"
    local debs
    debs=$(mktemp -d "${TMPDIR:-/tmp}/melotrix-pipewire.XXXXXX")
    # _apt cannot write into a folder of ours: the download runs as the caller.
    (cd "$debs" && apt-get -o APT::Sandbox::User=root download "${PACKAGES[@]}") \
        >"$debs/download.log" 2>&1 || {
        tail -n 5 "$debs/download.log" >&2
        rm -rf "$debs"
        die "the PipeWire packages could not be downloaded"
    }
    mkdir -p "$root.new"
    for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$root.new"; done
    rm -rf "$debs" "$root"
    mv "$root.new" "$root"
}

arch_dir() {
    local root=$1
    local lib
    for lib in "$root"/usr/lib/*-linux-gnu; do
        [[ -d "$lib/pipewire-0.3" ]] && echo "$lib" && return 0
    done
    die "no PipeWire libraries under $root (run: pipewire.sh unpack $root)"
}

alive() {
    local pids=$1/pids name=$2 program=$3
    [[ -f "$pids/$name" ]] || return 1
    [[ "$(ps -p "$(cat "$pids/$name")" -o comm= 2>/dev/null)" == "$program" ]]
}

stop_one() {
    local dir=$1 name=$2 program=$3 pid tries
    [[ -f "$dir/pids/$name" ]] || return 0
    pid=$(cat "$dir/pids/$name")
    if alive "$dir" "$name" "$program"; then
        kill -TERM "$pid" 2>/dev/null || true
        tries=50
        while kill -0 "$pid" 2>/dev/null && ((tries-- > 0)); do sleep 0.1; done
        if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
    fi
    rm -f "$dir/pids/$name"
}

stop_all() {
    local dir=$1
    stop_one "$dir" pipewire-pulse pipewire-pulse
    stop_one "$dir" wireplumber wireplumber
    stop_one "$dir" pipewire pipewire
    rm -f "$dir/env.sh" "$dir/env.list"
}

# The server's own configuration: no realtime, no session bus, no hardware; a dummy driver
# and the null sink, which drives its own graph as a sound card would. WirePlumber without its
# Bluetooth part (which ends it without a session bus) and without device monitors.
write_config() {
    local conf=$1 share=$2 wp=$1/wireplumber
    mkdir -p "$conf" "$wp"
    cp -r "$share/wireplumber/main.lua.d" "$share/wireplumber/policy.lua.d" "$wp/"
    cat >"$wp/main.lua.d/60-melotrix-harness.lua" <<EOF
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
default_access.properties["enable-flatpak-portal"] = false
EOF
    cat >"$wp/wireplumber.conf" <<EOF
context.properties = { log.level = 2 wireplumber.script-engine = lua-scripting }
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-session-manager }
]
wireplumber.components = [
    { name = libwireplumber-module-lua-scripting, type = module }
    { name = main.lua, type = config/lua }
    { name = policy.lua, type = config/lua }
]
EOF
    cp "$share/pipewire/client.conf" "$share/pipewire/client-rt.conf" "$share/pipewire/jack.conf" \
        "$share/pipewire/pipewire-pulse.conf" "$conf/"
    cat >"$conf/pipewire.conf" <<EOF
context.properties = {
    core.daemon = true
    core.name = pipewire-0
    default.clock.rate = 48000
    support.dbus = false
    log.level = 2
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-access args = { } }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-device-factory }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
    { name = libpipewire-module-session-manager }
]
context.objects = [
    { factory = spa-node-factory
      args = { factory.name = support.node.driver node.name = Dummy-Driver
               node.group = pipewire.dummy priority.driver = 20000 } }
    { factory = spa-node-factory
      args = { factory.name = support.node.driver node.name = Freewheel-Driver
               priority.driver = 19000 node.group = pipewire.freewheel node.freewheel = true } }
    { factory = adapter
      args = { factory.name = support.null-audio-sink node.name = $SINK
               node.description = $SINK media.class = Audio/Sink audio.position = [ FL FR ]
               object.linger = true monitor.channel-volumes = true
               priority.driver = 30000 priority.session = 30000 } }
]
EOF
}

start() {
    local dir=$1 root=$2
    [[ -x "$root/usr/bin/pipewire" ]] || unpack "$root"
    root=$(cd "$root" && pwd)
    local lib share run="$dir/run" logs="$dir/logs" conf="$dir/conf"
    lib=$(arch_dir "$root")
    share="$root/usr/share"
    stop_all "$dir"
    mkdir -p "$run" "$logs" "$dir/pids" "$dir/home"
    chmod 700 "$run"
    write_config "$conf" "$share"
    cat >"$dir/env.sh.new" <<EOF
# Written by tests/harness/pipewire.sh; source it to reach this PipeWire server.
export XDG_RUNTIME_DIR='$run'
export PIPEWIRE_RUNTIME_DIR='$run'
export PIPEWIRE_CONFIG_DIR='$conf'
export PIPEWIRE_MODULE_DIR='$lib/pipewire-0.3'
export SPA_PLUGIN_DIR='$lib/spa-0.2'
export SPA_DATA_DIR='$share/spa-0.2'
export WIREPLUMBER_MODULE_DIR='$lib/wireplumber-0.4'
export WIREPLUMBER_CONFIG_DIR='$conf/wireplumber'
export WIREPLUMBER_DATA_DIR='$share/wireplumber'
export LD_LIBRARY_PATH='$lib/pipewire-0.3/jack:$lib'\${LD_LIBRARY_PATH:+:\$LD_LIBRARY_PATH}
export PATH='$root/usr/bin':\$PATH
export PULSE_SERVER='$run/pulse/native'
export MELOTRIX_PIPEWIRE_DIR='$dir'
export MELOTRIX_PIPEWIRE_ROOT='$root'
unset JACK_DEFAULT_SERVER PIPEWIRE_REMOTE
EOF
    mv "$dir/env.sh.new" "$dir/env.sh"
    # The same for a program that sets its own environment: NAME=VALUE, or -NAME to unset.
    (
        # shellcheck disable=SC1091
        . "$dir/env.sh"
        for name in XDG_RUNTIME_DIR PIPEWIRE_RUNTIME_DIR PIPEWIRE_CONFIG_DIR PIPEWIRE_MODULE_DIR \
            SPA_PLUGIN_DIR SPA_DATA_DIR WIREPLUMBER_MODULE_DIR WIREPLUMBER_CONFIG_DIR \
            WIREPLUMBER_DATA_DIR LD_LIBRARY_PATH PATH PULSE_SERVER; do
            echo "$name=${!name}"
        done
        echo "-JACK_DEFAULT_SERVER"
        echo "-PIPEWIRE_REMOTE"
    ) >"$dir/env.list"
    stopping_dir=$dir
    trap 'stop_all "$stopping_dir"' EXIT
    spawn "$dir" pipewire pipewire
    wait_for "$dir" pipewire pipewire test -S "$run/pipewire-0"
    spawn "$dir" wireplumber wireplumber
    spawn "$dir" pipewire-pulse pipewire-pulse
    wait_for "$dir" pipewire-pulse pipewire-pulse pactl_sink
    # WirePlumber has made the sink the default once a stream can find it.
    wait_for "$dir" wireplumber wireplumber default_sink
    trap - EXIT
    echo "pipewire.sh: PipeWire $run/pipewire-0, pipewire-pulse $run/pulse/native (sink $SINK)"
}

# Runs a service in its own session with the server's environment.
spawn() {
    local dir=$1 name=$2
    shift 2
    (
        # shellcheck disable=SC1091
        . "$dir/env.sh"
        export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home" XDG_STATE_HOME="$dir/home"
        export DBUS_SESSION_BUS_ADDRESS=disabled: DISABLE_RTKIT=1 PIPEWIRE_LOG_SYSTEMD=false
        setsid "$@" </dev/null >"$dir/logs/$name.log" 2>&1 &
        echo $! >"$dir/pids/$name"
    )
}

pactl_sink() {
    (. "$dir_for_checks/env.sh" && pactl list short sinks | grep -q "$SINK")
}

default_sink() {
    (. "$dir_for_checks/env.sh" && [[ "$(pactl get-default-sink)" == "$SINK" ]])
}

wait_for() {
    local dir=$1 name=$2 program=$3
    shift 3
    dir_for_checks=$dir
    local tries=$((WAIT_SECONDS * 10))
    while ((tries-- > 0)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        if ! alive "$dir" "$name" "$program"; then
            tail -n 20 "$dir/logs/$name.log" >&2 || true
            die "$name did not start (it exited; log: $dir/logs/$name.log)"
        fi
        sleep 0.1
    done
    tail -n 20 "$dir/logs/$name.log" >&2 || true
    die "$name did not become ready within ${WAIT_SECONDS}s (log: $dir/logs/$name.log)"
}

case "${1:-}" in
unpack)
    [[ $# -eq 2 ]] || usage
    unpack "$2"
    ;;
start)
    [[ $# -eq 3 ]] || usage
    mkdir -p "$2"
    start "$(cd "$2" && pwd)" "$3"
    ;;
stop)
    [[ $# -eq 2 ]] || usage
    [[ -d "$2" ]] || exit 0
    stop_all "$(cd "$2" && pwd)"
    ;;
*)
    usage
    ;;
esac
