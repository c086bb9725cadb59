#!/usr/bin/env bash
# End-to-end: the real program on a real X server with a window manager and a system tray.
# Checks the single instance, hiding to the tray with the close button,
# and saving when the session ends the program with SIGTERM.
source "$(dirname "$0")/e2e_common.sh"

start_desktop

"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear"

# A second start ends by itself, silently, with exit code 0. How fast it ends depends on the
# machine's load; what matters is that it does not wait for the first one.
status=0
timeout 60 "$program" --data-dir "$work/data" >"$work/second.out" 2>&1 || status=$?
[ "$status" != 124 ] || fail "the second instance did not end"
[ "$status" = 0 ] || fail "second instance exit code $status"
kill -0 "$pid" || fail "the first instance died"

# The close button hides into the tray, keeps running and writes the configuration.
rm -f "$work/data/Kestrova.config"
wmctrl -c Kestrova
wait_for 10 window_hidden || fail "the window did not hide"
kill -0 "$pid" || fail "closing the window ended the program"
wait_for 5 test -s "$work/data/Kestrova.config" || fail "hiding did not save"
grep -q '<Name>' "$work/data/Kestrova.config" || fail "saved configuration has no group"

# The session ends the program: the configuration is written again.
rm -f "$work/data/Kestrova.config"
kill -TERM "$pid"
wait_for 10 program_ended || fail "SIGTERM did not end the program"
test -s "$work/data/Kestrova.config" || fail "ending the session did not save"

# Started hidden in the tray: no window, the program runs.
printf '%s' '<Kestrova><GroupList/><Settings ShowMinimze="true" Schedule="false"/></Kestrova>' \
    >"$work/data/Kestrova.config"
"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" || fail "the program did not start hidden"
[ "$(visible_windows)" -eq 0 ] || fail "a window showed although ShowMinimze is true"
kill -TERM "$pid"
wait_for 10 program_ended || fail "SIGTERM did not end the hidden program"

echo "1 passed, 0 failed"
