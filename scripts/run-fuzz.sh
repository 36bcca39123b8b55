#!/usr/bin/env bash
# Runs each fuzz target of a `make fuzz` build for a time, side by side: run-fuzz.sh BUILD
# SECONDS TARGET... Each starts from its seed corpus in the tree (tests/fuzz/corpus/<target>)
# and grows a working corpus of its own in BUILD/fuzz-corpus/<target>; an input that crashes
# a target is written to BUILD/fuzz-findings/<target>/ and fails the run. The last line of
# each target's log (BUILD/fuzz-logs/<target>.log) says its executions and coverage.
set -uo pipefail

build=$1
seconds=$2
shift 2
tree=$(cd "$(dirname "$0")/.." && pwd)
jobs=${FUZZ_JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}

run_one() {
  local target=$1 work="$build/fuzz-corpus/$1" findings="$build/fuzz-findings/$1/"
  mkdir -p "$work" "$findings" "$build/fuzz-logs"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1} \
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings" \
    "$work" "$tree/tests/fuzz/corpus/$target" >"$build/fuzz-logs/$target.log" 2>&1
  local rc=$?
  local stats
  stats=$(grep -E '^#[0-9]+' "$build/fuzz-logs/$target.log" | tail -1)
  local runs
  runs=$(grep -E '^stat::number_of_executed_units' "$build/fuzz-logs/$target.log" | awk '{print $2}')
  if [[ $rc -eq 0 ]]; then
    echo "fuzz: $target: no finding in ${seconds}s, ${runs:-?} runs; ${stats}"
  else
    echo "fuzz: $target: FOUND a crash (exit $rc), see $build/fuzz-logs/$target.log and $findings"
  fi
  return $rc
}
export -f run_one
export build seconds tree

printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
