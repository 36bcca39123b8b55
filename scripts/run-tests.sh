#!/usr/bin/env bash
# Starts the test services (Xvfb, PulseAudio null sink, JACK dummy server), runs the whole
# test suite against them and stops them again, whatever the outcome.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
services="$build/test-services"
harness="$root/tests/harness/services.sh"

trap '"$harness" stop "$services" || true' EXIT
"$harness" stop "$services" >/dev/null 2>&1 || true
"$harness" start "$services"
# shellcheck disable=SC1091
. "$services/env.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
