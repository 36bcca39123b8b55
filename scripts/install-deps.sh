#!/usr/bin/env bash
# Installs the Debian packages Melotrix needs; with --package also what building its Debian
# package needs; with --test also what the tests need (the package's test among them); with
# --fuzz also clang and its libFuzzer and sanitizer runtimes (`make fuzz`).
# Idempotent: installs only what is missing, and says what that is. Quiet: one line per step;
# apt's own output goes to a log that is shown only when a step fails.
set -euo pipefail

runtime=(
  cmake ninja-build g++ pkg-config make
  qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins
  libfluidsynth-dev libjack-jackd2-dev libcdio-dev libcdio-paranoia-dev libpulse-dev libasound2-dev
  libsndfile1-dev libsamplerate0-dev
  timgm6mb-soundfont gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  fonts-liberation2 fonts-nanum xdg-utils libxcb1-dev libxcb-xkb-dev
)
packaging=(dpkg-dev file)
testing=(
  xvfb pulseaudio pulseaudio-utils jackd2 xdotool sox x11-utils procps libbenchmark-dev
  gstreamer1.0-tools desktop-file-utils appstream clang-format clang-tidy groff-base lintian
  dbus-daemon dbus-bin dbus-session-bus-common at-spi2-core python3-pyatspi
)
fuzzing=(clang-14 libclang-rt-14-dev)

wanted=("${runtime[@]}")
case "${1:-}" in
  --package) wanted+=("${packaging[@]}") ;;
  --test) wanted+=("${packaging[@]}" "${testing[@]}") ;;
  --fuzz) wanted+=("${fuzzing[@]}") ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all packages present"
  exit 0
fi

# Root needs no sudo (CI runs as root and has none).
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX.log")

# step MESSAGE COMMAND...: one line for the step; the command's output only when it fails,
# without dpkg's "Reading database ... 5%" progress.
step() {
  local message=$1 start
  shift
  echo "install-deps: $message"
  start=$(($(stat -c %s "$log") + 1))
  if ! "$@" >>"$log" 2>&1; then
    echo "install-deps: failed: $*" >&2
    tail -c "+$start" "$log" | grep -v -e '^(Reading database' >&2 || true
    echo "install-deps: the whole log is $log" >&2
    exit 1
  fi
}

step "updating the package lists" "${sudo[@]}" apt-get update -q
if [[ " ${missing[*]} " == *" jackd2 "* ]]; then
  # jackd2 asks about realtime priority; the default answer is fine.
  step "answering jackd2's question" "${sudo[@]}" debconf-set-selections \
    <<<"jackd2 jackd/tweak_rt_limits boolean false"
fi
step "installing ${missing[*]}" "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
rm -f "$log"
echo "install-deps: done"
