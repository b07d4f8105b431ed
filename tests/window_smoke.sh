#!/usr/bin/env bash
# Smoke test of the native window under Xvfb, with a throw-away home:
#
#  1. the probe window (build/fenrow_window_probe) checks the bridge and the
#     runtime from inside a page, then restarts itself: the new process must
#     start without arguments and find what the first stored in local
#     storage; web addresses it follows must reach a stand-in xdg-open;
#     10,000 calls fired at once are answered without a thread each, and the
#     window closes cleanly with 2,000 calls still queued;
#  2. Fenrow itself opens its page: the page's IsReady call is answered true,
#     a second fenrow hands over to it and ends (one window per session),
#     a screenshot shows the page drawn (not a blank window), the window's
#     class is the application id of its desktop entry, and SIGTERM
#     closes the window through the shutdown hook, which removes the
#     opened-attachments folder;
#  3. on a small screen (1024 × 600), a saved size larger than the screen
#     opens the window within it.
#
# Usage: tests/window_smoke.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="$(cd "${1:-build}" && pwd)"

if [ "${FENROW_SMOKE_INSIDE_XVFB:-}" != 1 ]; then
  for tool in xvfb-run xauth identify import xwininfo xprop dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "window smoke test: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
  done
  export FENROW_SMOKE_INSIDE_XVFB=1
  exec xvfb-run -a -s "-screen 0 1440x900x24 -nolisten tcp" "$0" "$build_dir"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/fenrow-window-XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export TMPDIR="$work/tmp" FENROW_LOG_BRIDGE=1 FENROW_TEST_MOCK_CAMERA=1
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$TMPDIR" "$work/bin"

# WebKit's web process sandbox needs user namespaces, which containers often
# refuse; only then is it switched off, through WebKit's own variable.
if ! bwrap --ro-bind / / --dev /dev --unshare-all true 2>/dev/null; then
  echo "window smoke test: no user namespaces here; running WebKit without its sandbox"
  export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi

fail() {
  echo "window smoke test FAILED: $*" >&2
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 40 "$log" >&2; }
  done
  exit 1
}

# Waits up to $2 seconds for the pattern $3 (fixed text) in the file $1.
wait_for_line() {
  local file="$1" seconds="$2" text="$3"
  for ((i = 0; i < seconds * 10; i++)); do
    grep -qF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for process $1 to end; the exit status of a child
# of this script goes to $exit_status.
wait_for_exit() {
  local pid="$1" seconds="$2"
  for ((i = 0; i < seconds * 10; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      set +e; wait "$pid" 2>/dev/null; exit_status=$?; set -e
      return 0
    fi
    sleep 0.1
  done
  return 1
}

echo "== window probe: bridge, runtime, restart and local storage"
# A stand-in for xdg-open that records what the window asked it to open.
cat > "$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >> "$work/opened.txt"
SCRIPT
chmod +x "$work/bin/xdg-open"
# The first run stores a value in local storage and restarts itself; the
# restarted probe (started with no arguments) appends its own report.
set +e
PATH="$work/bin:$PATH" timeout 60 "$build_dir/fenrow_window_probe" --first-run > "$work/probe.out" 2> "$work/probe.log"
status=$?
set -e
wait_for_line "$work/probe.out" 60 "(storage kept)" || true
cat "$work/probe.out"
[ "$status" -eq 0 ] || fail "the first probe run ended with status $status"
grep -qF "arguments 1: PASS (storage set), restarting" "$work/probe.out" || fail "the first probe run did not pass"
grep -qF "arguments 0: PASS (storage kept)" "$work/probe.out" ||
  fail "the restarted probe did not report that local storage outlived the first run"
restarted_pid="$(sed -n 's/^pid \([0-9]*\), arguments 0: .*/\1/p' "$work/probe.out")"
pids+=("$restarted_pid")
wait_for_exit "$restarted_pid" 20 || fail "the restarted probe did not end"
grep -oE "bridge: closed with [1-9][0-9]* queued calls dropped unrun" "$work/probe.log" ||
  fail "the restarted probe closed with no calls queued, so closing a busy window went untested"
wait_for_line "$work/opened.txt" 5 "https://example.org/link" || fail "a followed link did not reach xdg-open"
sort -u "$work/opened.txt" > "$work/opened.sorted"
printf '%s\n' https://example.org/link https://example.org/runtime > "$work/opened.expected"
diff -u "$work/opened.expected" "$work/opened.sorted" || fail "xdg-open was asked to open something else"

echo "== Fenrow's window: page drawn, bridge answered, shutdown hook run"
# A session bus of its own for Fenrow, so the single-window check has one to
# register on. The probe runs without one: a bus makes WebKit's sandboxed
# web process look for desktop portals that a bare Xvfb session lacks.
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
pids+=("$bus_pid")
opened="$XDG_CACHE_HOME/Fenrow/opened"
mkdir -p "$opened" && echo left over > "$opened/from-last-run.txt"
"$build_dir/fenrow" > "$work/fenrow.out" 2> "$work/fenrow.log" &
fenrow_pid=$!
pids+=("$fenrow_pid")
wait_for_line "$work/fenrow.log" 60 'bridge: IsReady -> {"result":true}' || fail "the page's IsReady call was not answered true"
[ ! -e "$opened" ] || fail "the start-up hook left the opened-attachments folder"
[ -f "$XDG_CONFIG_HOME/Fenrow/fenrow.db" ] || fail "the start-up hook opened no database"

# A second Fenrow asks the first to come forward and ends; the first carries on.
set +e
timeout 20 "$build_dir/fenrow" > "$work/second.out" 2> "$work/second.log"
second_status=$?
set -e
[ "$second_status" -eq 0 ] || fail "a second fenrow ended with status $second_status instead of handing over to the first"
kill -0 "$fenrow_pid" 2>/dev/null || fail "the first window ended when a second fenrow started"
grep -qF "window: asked to come forward" "$work/fenrow.log" || fail "the first window was not asked to come forward"

# Let the page draw what it loads after IsReady, then look at the screen.
sleep 2
import -window root "$work/screen.png"
colours="$(identify -format '%k' "$work/screen.png")"
echo "screenshot: $colours distinct colours"
[ "$colours" -ge 50 ] || fail "the window looks blank ($colours colours on screen)"

# Desktop environments match the window to its desktop entry and icon by its class.
window_id="$(xwininfo -root -tree | awk '/"Fenrow"/ {print $1; exit}')"
[ -n "$window_id" ] || fail "no window titled Fenrow"
xprop -id "$window_id" WM_CLASS | grep -qxF 'WM_CLASS(STRING) = "io.github.fenrow.Fenrow", "io.github.fenrow.Fenrow"' ||
  fail "the window's class is not the application id: $(xprop -id "$window_id" WM_CLASS)"

mkdir -p "$opened" && echo opened now > "$opened/attachment.pdf"
kill -TERM "$fenrow_pid"
wait_for_exit "$fenrow_pid" 20 || fail "the window did not close on SIGTERM"
[ "$exit_status" -eq 0 ] || fail "fenrow ended with status $exit_status"
[ ! -e "$opened" ] || fail "the shutdown hook did not remove the opened-attachments folder"
[ -d "$XDG_DATA_HOME/Fenrow/webview" ] || fail "the web view keeps no data under \$XDG_DATA_HOME/Fenrow/webview"

if [ -n "${FENROW_SMOKE_SCREENSHOT:-}" ]; then cp "$work/screen.png" "$FENROW_SMOKE_SCREENSHOT"; fi

echo "== a saved size larger than a small screen opens within it"
# A second X server with a laptop's small screen; window.json holds a size from a larger one.
Xvfb -displayfd 3 -screen 0 1024x600x24 -nolisten tcp 3> "$work/small-display" 2> "$work/small-xvfb.log" &
pids+=("$!")
for ((i = 0; i < 300; i++)); do [ -s "$work/small-display" ] && break; sleep 0.1; done
[ -s "$work/small-display" ] || fail "the small screen's X server did not start"
small_display=":$(head -n 1 "$work/small-display")"
printf '{"width": 1440, "height": 900, "maximized": false}' > "$XDG_CONFIG_HOME/Fenrow/window.json"
DISPLAY="$small_display" "$build_dir/fenrow" > "$work/small.out" 2> "$work/small.log" &
small_pid=$!
pids+=("$small_pid")
wait_for_line "$work/small.log" 60 'bridge: IsReady -> {"result":true}' || fail "the window on the small screen did not start its page"
small_id="$(xwininfo -display "$small_display" -root -tree | awk '/"Fenrow"/ {print $1; exit}')"
[ -n "$small_id" ] || fail "no window titled Fenrow on the small screen"
geometry="$(xwininfo -display "$small_display" -id "$small_id")"
left="$(awk '/Absolute upper-left X/ {print $NF}' <<< "$geometry")"
top="$(awk '/Absolute upper-left Y/ {print $NF}' <<< "$geometry")"
width="$(awk '/^ *Width:/ {print $NF}' <<< "$geometry")"
height="$(awk '/^ *Height:/ {print $NF}' <<< "$geometry")"
echo "window on a 1024x600 screen: ${width}x${height} at ${left},${top}"
((left >= 0 && top >= 0 && left + width <= 1024 && top + height <= 600)) ||
  fail "the window (${width}x${height} at ${left},${top}) does not fit the 1024x600 screen"
kill -TERM "$small_pid"
wait_for_exit "$small_pid" 20 || fail "the window on the small screen did not close on SIGTERM"

echo "window smoke test passed"
