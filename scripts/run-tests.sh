#!/usr/bin/env bash
# Starts the test services (Xvfb, PulseAudio null sink, JACK dummy server), runs the whole
# test suite against them and stops them again, whatever the outcome.
set -euo pipefail
build=${1:-build}
services="$build/test-services"
harness="$(dirname "$0")/../tests/harness/services.sh"

trap '"$harness" stop "$services" || true' EXIT
"$harness" stop "$services" >/dev/null 2>&1 || true
"$harness" start "$services"
# shellcheck disable=SC1091
. "$services/env.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
