#!/usr/bin/env bash
# Journey: the window keeps its size across runs, even when the program starts hidden in the
# tray; the session's SIGTERM and SIGHUP save and end the program while its window is shown;
# a second start shows the window of the program running hidden.
source "$(dirname "$0")/e2e_common.sh"
start_desktop

config="$work/data/Kestrova.config"
printf '%s' '<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>' \
    '</Group1></GroupList><Settings ShowMinimze="false" Schedule="false"/></Kestrova>' >"$config"

# Shown, given a size of its own by the user, then ended by the session while shown.
"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear"
wmctrl -r Kestrova -b remove,maximized_vert,maximized_horz
xdotool windowsize --sync "$(main_window)" 900 600
wait_for 5 size_is 900x600 || fail "could not resize the window: $(window_size)"
rm -f "$config"
kill -TERM "$pid"
wait_for 10 program_ended || fail "SIGTERM did not end the program while its window was shown"
grep -q '<Name>Nachrichten</Name>' "$config" || fail "SIGTERM did not save the configuration"

# Started hidden: nothing shows until the tray icon is double-clicked; then the saved size.
sed -i 's/ShowMinimze="false"/ShowMinimze="true"/' "$config"
"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 tray_shown || fail "no tray icon"
sleep 1
window_hidden || fail "a window showed although the program starts hidden"
double_click_tray_icon
wait_for 10 window_shown || fail "double-clicking the tray icon did not show the window"
wait_for 3 size_is 900x600 || fail "the first showing took $(window_size), not the saved 900x600"

# Hidden by the close box; a second start shows the running program's window and ends at once.
wmctrl -c Kestrova
wait_for 10 window_hidden || fail "the close box did not hide the window"
status=0
timeout 60 "$program" --data-dir "$work/data" >"$work/second.out" 2>&1 || status=$?
[ "$status" != 124 ] || fail "the second start did not end"
[ "$status" = 0 ] || fail "second start exit code $status"
wait_for 10 window_shown || fail "a second start did not show the hidden window"
kill -0 "$pid" || fail "the running program ended"
sleep 0.5
screenshot "$PWD/start_hidden_journey.png"

rm -f "$config"
kill -HUP "$pid"
wait_for 10 program_ended || fail "SIGHUP did not end the program while its window was shown"
grep -q 'ShowMinimze="true"' "$config" || fail "SIGHUP did not save the configuration"

echo "1 passed, 0 failed"
