#!/usr/bin/env bash
# Start-up time of the native window under Xvfb: from starting the process
# until the page's IsReady call is answered true (the window host logs each
# answer as it hands it to the page when FENROW_LOG_BRIDGE=1). One cold run on
# a fresh home creates the database and the web view's data; the warm runs
# after it start the way a user's everyday start does. Prints each figure and
# the median of the warm runs.
#
# Usage: bench/startup_window.sh [build folder] [warm runs]   (defaults: build 7)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="$(cd "${1:-build}" && pwd)"
runs="${2:-7}"

if [ "${FENROW_BENCH_INSIDE_XVFB:-}" != 1 ]; then
  export FENROW_BENCH_INSIDE_XVFB=1
  exec xvfb-run -a -s "-screen 0 1440x900x24 -nolisten tcp" "$0" "$build_dir" "$runs"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/fenrow-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export FENROW_LOG_BRIDGE=1
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
if ! bwrap --ro-bind / / --dev /dev --unshare-all true 2>/dev/null; then
  echo "(no user namespaces here: WebKit runs without its sandbox)"
  export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi

# One start: prints the milliseconds from process start to IsReady true.
measure() {
  local log="$work/run.log"
  : > "$log"
  local started now pid
  started=$(date +%s%N)
  "$build_dir/fenrow" 2> "$log" > /dev/null &
  pid=$!
  until grep -qF 'bridge: IsReady -> {"result":true}' "$log"; do
    if ! kill -0 "$pid" 2>/dev/null; then echo "fenrow ended before IsReady was true:" >&2; cat "$log" >&2; exit 1; fi
    if (( ($(date +%s%N) - started) > 60000000000 )); then echo "no IsReady within 60 s" >&2; kill "$pid"; exit 1; fi
    sleep 0.005
  done
  now=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid" || true
  echo $(( (now - started) / 1000000 ))
}

echo "cold start (new database and web view data): $(measure) ms"
figures=()
for ((i = 1; i <= runs; i++)); do
  figures+=("$(measure)")
  echo "warm start $i: ${figures[-1]} ms"
done
median=$(printf '%s\n' "${figures[@]}" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2) }')
echo "window start-up, process start to IsReady true: median ${median} ms over ${runs} warm runs"
