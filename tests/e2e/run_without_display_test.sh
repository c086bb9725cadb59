#!/usr/bin/env bash
# `make run` on a machine without a display: the program runs on a virtual X server and a
# screenshot of its window is saved.
source "$(dirname "$0")/e2e_common.sh"
run_kestrova="$(dirname "$0")/../../scripts/run-kestrova"

# The user's own window settings, which the run on the virtual screen must leave alone.
settings="$XDG_CONFIG_HOME/Torvanel Software Solutions/Kestrova.conf"
mkdir -p "$(dirname "$settings")"
printf '[General]\nMainWindow/UserMark=kept\n' >"$settings"
cp "$settings" "$work/settings-before"

env -u DISPLAY -u WAYLAND_DISPLAY "$run_kestrova" "$program" "$work/screenshot.png" \
    --data-dir "$work/data" >"$work/out.txt" 2>&1 || fail "run-kestrova failed: $(cat "$work/out.txt")"
grep -q 'no display' "$work/out.txt" || fail "it did not say that there is no display"
identify "$work/screenshot.png" >/dev/null || fail "no screenshot saved"
[ "$(convert "$work/screenshot.png" -format %k info:)" -gt 16 ] || fail "the screenshot is empty"
test -s "$work/data/Kestrova.config" || fail "the program did not end through its session end"
cmp -s "$settings" "$work/settings-before" ||
    fail "the run on the virtual screen changed the user's settings: $(cat "$settings")"
test -d "$work/virtual-display-settings" || fail "the run kept no settings of its own"
cp "$work/screenshot.png" "$PWD/run_without_display.png" 2>/dev/null || true

echo "1 passed, 0 failed"
