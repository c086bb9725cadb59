#!/usr/bin/env bash
# Journey: what the user sets is written when it is set, not when the window hides or the
# program ends. The group opened in the tree, the width given to the title column, the
# scheduler switched on with its minutes typed, a colour scheme and the window's own size and
# place all come back after the program was killed (kill -9) and started again.
source "$(dirname "$0")/e2e_common.sh"
use_language de-de
openbox >/dev/null 2>&1 &
sleep 0.5

config="$work/data/Kestrova.config"
settings="$XDG_CONFIG_HOME/Torvanel Software Solutions/Kestrova.conf"
article() {  # TITLE
    printf '<FeedList Autor="" Title="%s" Date="01 DEC 2026 10:00:00" Description="Text von %s" Link="" Image="" Readed="false" Active="true" PullTime="2026-12-01 10:00"/>' \
        "$1" "$1"
}
printf '<Kestrova>%s%s</Kestrova>\n' "$(article Zebra)" "$(article Apfel)" \
    >"$work/data/NachrichtenTechnik.config"
printf '%s' '<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>false</Expanded>' \
    '<FeedList Link="http://127.0.0.1:9/t" Desc="Technik" LastCheck="" Unread="2" ID="1"/>' \
    '</Group1><Group2><Name>Sport</Name><Expanded>false</Expanded></Group2></GroupList>' \
    '<Settings Schedule="false" ScheduleMinutes="5"/></Kestrova>' >"$config"

start() {
    "$program" --data-dir "$work/data" >/dev/null 2>&1 &
    pid=$!
    wait_for 20 window_shown || fail "the main window did not appear"
    sleep 1
}
kill_hard() {
    kill -KILL "$pid"
    { wait "$pid"; } 2>/dev/null || true
}
# Places in the maximised window (1280 x 800 screen).
click_at() { xdotool mousemove --window "$(main_window)" "$1" "$2" click 1; sleep 0.4; }
window_place() { xdotool getwindowgeometry "$(main_window)" 2>/dev/null | sed -n 's/.*Position: \([0-9,]*\).*/\1/p'; }
group_expanded() { grep -q '<Name>Nachrichten</Name><Expanded>true</Expanded>' "$config"; }
scheduler_saved() { grep -q 'Schedule="true" ScheduleMinutes="45"' "$config"; }
scheme_saved() {  # Rose: background 202, 166, 179
    grep -q 'ColorBackgroundR="202" ColorBackgroundG="166" ColorBackgroundB="179"' "$config"
}
title_width() { sed -n 's/^ColumnWidths=\([0-9]*\).*/\1/p' "$settings" 2>/dev/null; }
title_narrowed() { local w; w=$(title_width); [ -n "$w" ] && [ "$w" -lt 800 ]; }
layout_saved() { grep -q '^Geometry=' "$settings" 2>/dev/null; }

start
# Open the group with the keyboard and show its feed.
click_at 60 115
keys Down Right
wait_for 5 title_is "Kestrova - Nachrichten" || fail "the group is not selected: $(window_title)"
keys Down
wait_for 5 title_names_feed "Kestrova - Technik" || fail "the feed is not shown: $(window_title)"
wait_for 5 group_expanded || fail "the opened group was not written: $(cat "$config")"

# Narrow the title column by dragging the line between the headings to the left.
w=$(main_window)
xdotool mousemove --window "$w" 937 92 mousedown 1
for x in 900 850 800 750 700; do xdotool mousemove --window "$w" "$x" 92; sleep 0.05; done
xdotool mouseup 1
wait_for 5 title_narrowed || fail "the column width was not written: $(cat "$settings")"

# The scheduler on, every 45 minutes; the colour scheme Rose.
click_at 140 91   # the settings tab
click_at 130 313  # Zeitplaner
click_at 343 123  # Zeitplaner aktivieren
click_at 465 154  # the minutes
keys ctrl+a
type_text 45
wait_for 5 scheduler_saved || fail "the scheduler settings were not written: $(cat "$config")"
click_at 130 232  # Design
click_at 530 352  # the scheme box opens its list
xdotool type --delay 50 Rose
xdotool key Return
wait_for 5 scheme_saved || fail "the colour scheme was not written: $(cat "$config")"

# A window of the user's own size and place.
wmctrl -r Kestrova -b remove,maximized_vert,maximized_horz
xdotool windowsize --sync "$(main_window)" 900 600
xdotool windowmove --sync "$(main_window)" 120 80
wait_for 5 size_is 900x600 || fail "could not resize the window: $(window_size)"
place=$(window_place)
wait_for 5 layout_saved || fail "the window layout was not written: $(cat "$settings")"
sleep 2  # the last move's write
width=$(title_width)
kill_hard

start
wait_for 5 size_is 900x600 || fail "the window came back at $(window_size), not at 900x600"
[ "$(window_place)" = "$place" ] || fail "the window came back at $(window_place), not at $place"
click_at 60 115
keys Down Down
wait_for 5 title_names_feed "Kestrova - Technik" ||
    fail "the group did not stay open: Down Down went to $(window_title)"
scheduler_saved || fail "the scheduler settings were lost: $(cat "$config")"
scheme_saved || fail "the colour scheme was lost: $(cat "$config")"
[ "$(title_width)" = "$width" ] || fail "the title column is $(title_width) wide, not $width"
kill_hard
echo "1 passed, 0 failed"
