#!/usr/bin/env bash
# Journey: a new user's first day. First start, a new group and a new feed typed into the
# dialogs, an update, reading an article by clicking it, marking it unread again, deleting one,
# minimising and coming back by double-clicking the tray icon, leaving and starting again:
# subscriptions, read marks, the window's layout and the opened groups are all still there.
source "$(dirname "$0")/e2e_common.sh"
use_language de-de
start_desktop

mkdir -p "$work/site"
{
    echo '<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"><channel><title>Lokal</title>'
    for i in 1 2 3; do
        echo "<item><title>Meldung $i</title><link>http://127.0.0.1:9/$i</link>"
        echo "<description>Text der Meldung $i</description><guid>m$i</guid></item>"
    done
    echo '</channel></rss>'
} >"$work/site/feed.xml"
start_feed_server "$work/site"
feed_requests() { grep -c 'GET /feed.xml' "$work/server.log" || true; }
requests_at_least() { [ "$(feed_requests)" -ge "$1" ]; }
dialog_active() { [ "$(xdotool getactivewindow 2>/dev/null)" != "$(main_window)" ]; }
dialog_gone() { ! dialog_active; }
articles="$work/data/Meine FeedsLokal.config"

# Places in the window: rows of the article list, the tree's root.
click_at() { xdotool mousemove --window "$(main_window)" "$1" "$2" click 1; }
# The list starts below its search bar.
row_y() { echo $((118 + ($1 - 1) * 20)); }
tree_works() {  # the navigation pane is there: a click on its root and Down select a group
    click_at 60 115
    sleep 0.3
    xdotool key Down
    wait_for 5 title_is "Kestrova - Meine Feeds"
}

"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear"
sleep 1

# "Datei" opens on its first item, "Neuer Feed"; "Neue Gruppe" is the next one.
keys alt+d Down Return
wait_for 10 dialog_active || fail "no dialog for a new group"
type_text Journal
xdotool key Return
wait_for 10 dialog_gone || fail "the group dialog stayed open"

# With the root selected, a new feed goes into the first group and is fetched at once.
keys alt+d Return
wait_for 10 dialog_active || fail "no dialog for a new feed"
type_text Lokal
xdotool key Tab
type_text "$server_url/feed.xml"
xdotool key Return
wait_for 10 dialog_gone || fail "the feed dialog stayed open"
# The dialog may read the address once itself to tell a feed from a web page.
wait_for 10 requests_at_least 1 || fail "the new feed was not fetched"
wait_for 5 title_names_feed "Kestrova - Lokal" || fail "the new feed is not selected: $(window_title)"

# "Aktualisieren" is the fifth item of "Datei" while a feed is selected.
sleep 1
before=$(feed_requests)
keys alt+d Down Down Down Down Return
wait_for 10 requests_at_least $((before + 1)) || fail "updating did not fetch the feed"
sleep 1

# Read the three articles by clicking them, delete the third, mark the second unread again.
for row in 1 2 3; do
    click_at 600 "$(row_y $row)"
    sleep 0.7
done
xdotool key Delete
sleep 0.5
click_at 600 "$(row_y 2)"
sleep 0.5
# The list's menu opens at the pointer: "Löschen", "Als ungelesen markieren", ...
xdotool click 3
sleep 0.5
xdotool mousemove_relative 60 31 click 1
sleep 0.5
screenshot "$PWD/first_day_journey_reading.png"

# Minimised by the window manager, back by a double-click on the tray icon: the tree is there.
maximised=$(window_size)
xdotool windowminimize "$(main_window)"
wait_for 10 window_hidden || fail "minimising did not hide the window into the tray"
double_click_tray_icon
wait_for 10 window_shown || fail "double-clicking the tray icon did not show the window"
sleep 1
[ "$(window_size)" = "$maximised" ] || fail "the window came back at $(window_size), not maximised"
screenshot "$PWD/first_day_journey_restored.png"
tree_works || fail "the navigation pane is gone after minimising: $(window_title)"

# "Beenden" is the last item of "Datei".
keys alt+d Up Return
wait_for 10 program_ended || fail "Beenden did not end the program"
config=$(cat "$work/data/Kestrova.config")
[[ $config == *"<Name>Journal</Name>"* ]] || fail "the new group was not kept"
[[ $config == *'Desc="Lokal"'* ]] || fail "the new feed was not kept"
[[ $config == *"<Name>Meine Feeds</Name><Expanded>true</Expanded>"* ]] ||
    fail "the opened group was not kept open"
# Per article: read, shown (a deleted one stays in the file only to keep it from coming back).
marks=$(grep -o 'Title="Meldung [0-9]"[^>]*' "$articles" |
    sed 's/.*Meldung \([0-9]\).*Readed="\([a-z]*\)" Active="\([a-z]*\)".*/\1:\2:\3/' | tr '\n' ' ')
[ "$marks" = "1:true:true 2:false:true 3:true:false " ] || fail "read marks or deletion lost: $marks"

# Started again: the layout with its navigation pane, the tree with its groups.
"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear again"
sleep 1
tree_works || fail "the navigation pane is gone after a restart: $(window_title)"
screenshot "$PWD/first_day_journey.png"
kill -TERM "$pid"
wait_for 10 program_ended || fail "SIGTERM did not end the program"

echo "1 passed, 0 failed"
