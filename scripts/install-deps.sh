#!/usr/bin/env bash
# Installs the Debian packages Melotrix needs; with --test also what the tests need.
# Idempotent: installs only what is missing, and says what that is.
set -euo pipefail

runtime=(
  cmake ninja-build g++ pkg-config make
  qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins
  libfluidsynth-dev librtmidi-dev libcdio-dev libcdio-paranoia-dev libpulse-dev libasound2-dev
  libsndfile1-dev
  timgm6mb-soundfont gstreamer1.0-plugins-good gstreamer1.0-libav
  fonts-liberation2 fonts-nanum xdg-utils libxcb1-dev
)
testing=(
  xvfb pulseaudio pulseaudio-utils jackd2 xdotool sox x11-utils procps libbenchmark-dev
  gstreamer1.0-tools desktop-file-utils appstream
)

wanted=("${runtime[@]}")
if [[ "${1:-}" == "--test" ]]; then wanted+=("${testing[@]}"); fi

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

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
# jackd2 asks about realtime priority; the default answer is fine.
echo "jackd2 jackd/tweak_rt_limits boolean false" | "${sudo[@]}" debconf-set-selections
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
