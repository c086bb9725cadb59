#!/usr/bin/env bash
# End-to-end: without a system tray, hiding would leave no way back. The close box then ends
# the program (saving first), and "start minimised" still shows the window.
set -euo pipefail

program="$1"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME" "$work/data"
chmod 700 "$XDG_RUNTIME_DIR"

fail() { echo "FAIL: $*" >&2; exit 1; }
visible_windows() { xdotool search --onlyvisible --name '^Kestrova' 2>/dev/null | wc -l || true; }
window_shown() { [ "$(visible_windows)" -ge 1 ]; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for() {
    local limit=$1; shift
    for _ in $(seq $((limit * 10))); do "$@" && return 0; sleep 0.1; done
    return 1
}

openbox >/dev/null 2>&1 &
sleep 0.5

# Asked to start hidden in the tray, but there is none: the window shows.
printf '%s' '<Kestrova><GroupList/><Settings ShowMinimze="true" Schedule="false"/></Kestrova>' \
    >"$work/data/Kestrova.config"
"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the window did not appear without a tray"

rm -f "$work/data/Kestrova.config"
wmctrl -c Kestrova
wait_for 10 program_ended || fail "the close box did not end the program"
test -s "$work/data/Kestrova.config" || fail "closing did not save"
grep -q 'ShowMinimze="true"' "$work/data/Kestrova.config" || fail "the settings were not kept"

echo "1 passed, 0 failed"
