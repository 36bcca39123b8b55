#!/bin/sh
# Checks the naming rule of .clang-tidy on every translation unit of src/ in a build's
# compilation database (CMAKE_EXPORT_COMPILE_COMMANDS), in parallel, and lists each violation
# once (a header is seen by many units, and by two paths: its own and its library's link).
#   scripts/check-names.sh [BUILD_DIR] [JOBS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jobs=${2:-$(nproc)}
tidy=${CLANG_TIDY:-clang-tidy}
database=$build/compile_commands.json
if ! command -v "$tidy" >/dev/null; then
    echo "check-names: $tidy is not installed (scripts/install-deps.sh --test installs it)"
    exit 1
fi
if [ ! -f "$database" ]; then
    echo "check-names: no $database (configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON)"
    exit 1
fi
units=$(sed -n "s|^ *\"file\": \"\($root/src/[^\"]*\.cpp\)\",\{0,1\}$|\1|p" "$database" | sort -u)
if [ -z "$units" ]; then
    echo "check-names: $database names no file of $root/src"
    exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# clang-tidy takes each file's configuration from the nearest .clang-tidy above it, so the
# system headers go unchecked (and cost nothing). The headers seen through the libraries'
# include roots of links (build/include/...) need one there when the build lies outside.
case "$build/" in
"$root"/*) ;;
*) [ -d "$build/include" ] && ln -sf "$root/.clang-tidy" "$build/include/.clang-tidy" ;;
esac
printf '%s\n' $units | xargs -P "$jobs" -n 2 "$tidy" -p "$build" --quiet >"$out" 2>/dev/null || true
report=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (error|warning):' "$out" |
    sed -E "s#^$build/include/melotrix_[a-z_]+/#$root/src/#; s#^$root/##" | sort -u)
count=$(printf '%s\n' $units | wc -l)
if [ -n "$report" ]; then
    printf '%s\n' "$report"
    echo "check-names: $(printf '%s\n' "$report" | wc -l) names against the rule in $count files (docs/ARCHITECTURE.md, \"Names\")"
    exit 1
fi
echo "check-names: the names of $count files follow the rule"
