#!/usr/bin/env bash
# Journey: a feed that fails to update leaves its message in the status bar, and the pointer
# passing over the toolbar and the menus does not wipe it; importing an OPML file keeps the
# group the user opened open.
source "$(dirname "$0")/e2e_common.sh"
use_language en-en  # the buttons and menu items have prompts for the status bar
start_desktop

mkdir -p "$work/site"
start_feed_server "$work/site"  # serves nothing: every feed fails with 404
printf '%s' '<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>false</Expanded>' \
    "<FeedList Link=\"$server_url/missing.xml\" Desc=\"Kaputt\" LastCheck=\"\" Unread=\"0\" ID=\"1\"/>" \
    '</Group1></GroupList><Settings ShowMinimze="false" Schedule="false"/></Kestrova>' \
    >"$work/data/Kestrova.config"
printf '%s' '<?xml version="1.0"?><opml version="1.0"><head><title>Importiert</title></head><body>' \
    "<outline text=\"Neu\" xmlUrl=\"$server_url/new.xml\"/></body></opml>" >"$work/data/import.opml"

"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear"
sleep 1
click_at() { xdotool mousemove --window "$(main_window)" "$1" "$2" click 1; }

# Open the group with the keyboard, select its feed and update it from the "File" menu.
click_at 60 115
keys Down Right Down
wait_for 5 title_is "Kestrova - Kaputt" || fail "the feed is not selected: $(window_title)"
keys alt+f Down Down Down Down Return
wait_for 10 grep -q 'GET /missing.xml' "$work/server.log" || fail "the feed was not fetched"
sleep 1

# The status bar's text, as pixels: the left part of the bottom line of the maximised window.
status_bar() { import -window root -crop 500x14+2+782 "$1"; }
status_bar "$work/before.png"
[ "$(convert "$work/before.png" -format %k info:)" -gt 2 ] || fail "no status text after the update"

# The pointer rests on toolbar buttons, then on the items of an open menu, then leaves.
for x in 28 62 110 143 178; do
    xdotool mousemove --window "$(main_window)" "$x" 38
    sleep 0.3
done
keys alt+f Down Down
sleep 0.3
xdotool key Escape Escape
xdotool mousemove --window "$(main_window)" 700 500
sleep 0.5
status_bar "$work/after.png"
[ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)" = 0 ] ||
    fail "the status text did not survive the pointer over the toolbar and the menu"

# OPML import from the "File" menu (the seventh item while a feed is selected).
keys alt+f Down Down Down Down Down Down Return
sleep 1
type_text import.opml
for _ in 1 2 3; do
    grep -q '<Name>Importiert</Name>' "$work/data/Kestrova.config" && break
    xdotool key Return
    sleep 1
done
grep -q '<Name>Importiert</Name>' "$work/data/Kestrova.config" || fail "the import was not saved"
screenshot "$PWD/failed_feed_journey.png"

keys alt+f Up Return
wait_for 10 program_ended || fail "Exit did not end the program"
grep -q '<Name>Nachrichten</Name><Expanded>true</Expanded>' "$work/data/Kestrova.config" ||
    fail "the import closed the group the user had opened"

echo "1 passed, 0 failed"
