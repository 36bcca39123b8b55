#!/usr/bin/env bash
# Whole-program figures of the built program, on the test services (Xvfb, PulseAudio):
#   bench/measure-program.sh [BUILD_DIR] [RUNS]
# Prints the start-up time of each run, then memory and idle CPU of the last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
services="$build/bench-services"
"$root/tests/harness/services.sh" start "$services" >/dev/null
trap '"$root/tests/harness/services.sh" stop "$services" >/dev/null || true' EXIT
. "$services/env.sh"
work=$(mktemp -d)
cp "$build/melotrix" "$work/melotrix"
for i in $(seq 1 "$runs"); do
  idle=1
  [[ $i -eq $runs ]] && idle=10
  "$build/bench/measure_program" "$work/melotrix" "$idle" \
    --soundfont /usr/share/sounds/sf2/TimGM6mb.sf2 | { [[ $i -eq $runs ]] && cat || head -3; }
done
rm -rf "$work"
