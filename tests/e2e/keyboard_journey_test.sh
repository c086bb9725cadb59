#!/usr/bin/env bash
# Journey: keyboard only, every step an xdotool key. A feed added through Ctrl+N, an article
# read with N, F6 and Shift+F6 round the panes, everything marked read from the Datei menu with
# the focus kept in the list. Where the focus is comes from the accessibility bus, as a screen
# reader user would hear it.
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/accessibility_bus.sh"
use_language de-de
start_desktop

mkdir -p "$work/site"
{
    echo '<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"><channel><title>Lokal</title>'
    for i in 1 2 3; do
        echo "<item><title>Meldung $i</title><link>http://127.0.0.1:9/$i</link>"
        echo "<description>Text $i</description><guid>m$i</guid></item>"
    done
    echo '</channel></rss>'
} >"$work/site/feed.xml"
start_feed_server "$work/site"
printf '%s' '<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>' \
    '</Group1></GroupList><Settings ShowMinimze="false" Schedule="false"/></Kestrova>' \
    >"$work/data/Kestrova.config"

events="$work/events.log"
start_listener "$events"
# The role and name of what last took the focus.
focused() { grep 'state-changed:focused | 1 |' "$events" | tail -1 | cut -d'|' -f3,4; }
focus_in() { [[ "$(focused)" =~ $1 ]]; }
# The list and the tree as the focus lands in them: on the view or on its current row.
readonly list='tree \| Artikel|table cell \| Meldung' tree='tree \| Feeds|table cell \| Lokal'
readonly page='document web' address='Adresse'


"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear"
sleep 1

# A new feed: Ctrl+N, its name, Tab, its address, Return; it is fetched and shown at once.
keys ctrl+n
type_text Lokal
xdotool key Tab
type_text "$server_url/feed.xml"
xdotool key Return
wait_for 15 title_names_feed "Kestrova - Lokal" || fail "the new feed is not shown: $(window_title)"
wait_for 10 title_is "Kestrova - Lokal (3)" || fail "the new feed's articles: $(window_title)"

# N reads the first unread article from the tree.
keys n
wait_for 10 title_is "Kestrova - Lokal (2)" || fail "N did not read an article: $(window_title)"

# F6 from the list: page, address field, tree, list; Shift+F6 back to the tree.
keys F6
wait_for 5 focus_in "$list" || fail "F6 did not reach the list: $(focused)"
keys F6
wait_for 5 focus_in "$page" || fail "F6 did not reach the page: $(focused)"
keys F6
wait_for 5 focus_in "$address" || fail "F6 did not reach the address field: $(focused)"
keys F6
wait_for 5 focus_in "$tree" || fail "F6 did not reach the tree: $(focused)"
keys F6
wait_for 5 focus_in "$list" || fail "F6 did not come round to the list: $(focused)"
keys shift+F6
wait_for 5 focus_in "$tree" || fail "Shift+F6 did not go back to the tree: $(focused)"

# Everything read from "Datei" (the entry above the separator before "Beenden"), with the
# focus in the list: it stays there.
keys F6
wait_for 5 focus_in "$list" || fail "F6 did not reach the list: $(focused)"
keys alt+d Up Up Return
wait_for 10 title_is "Kestrova - Lokal" || fail "not everything was marked read: $(window_title)"
sleep 1
focus_in "$list" || fail "marking everything read moved the focus: $(focused)"

keys alt+d Up Return
wait_for 10 program_ended || fail "Beenden did not end the program"
grep -q 'Desc="Lokal"' "$work/data/Kestrova.config" || fail "the new feed was not kept"
echo "1 passed, 0 failed"
