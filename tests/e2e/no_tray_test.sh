#!/usr/bin/env bash
# End-to-end: without a system tray, hiding would leave no way back. The close box then ends
# the program (saving first), and "start minimised" still shows the window.
source "$(dirname "$0")/e2e_common.sh"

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
