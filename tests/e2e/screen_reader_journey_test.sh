#!/usr/bin/env bash
# Journey: what a screen reader gets. Runs on a private session bus with the accessibility bus;
# a listener on it is there before the program starts, as a screen reader started with the
# desktop would be. The program starts in the tray and updates at once: its popup must be
# announced with its text. Shown again, N reads the first article: the page's text must be in
# the accessibility tree, the rows must tell read and unread in words, the change of the row
# must be told, and the views must have names.
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/accessibility_bus.sh"
use_language de-de
start_desktop

mkdir -p "$work/site"
{
    echo '<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"><channel><title>Lokal</title>'
    for i in 1 2 3; do
        echo "<item><title>Meldung $i</title><link>http://127.0.0.1:9/$i</link>"
        echo "<description>&lt;p&gt;Vorgelesener Text $i&lt;/p&gt;</description><guid>m$i</guid></item>"
    done
    echo '</channel></rss>'
} >"$work/site/feed.xml"
start_feed_server "$work/site"
cat >"$work/data/Kestrova.config" <<CONFIG
<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded><FeedList Link="$server_url/feed.xml" Desc="Technik" LastCheck="" Unread="0" ID="1"/></Group1></GroupList><Settings Schedule="true" ScheduleMinutes="600" ShowMinimze="true" ShowPopUps="true"/></Kestrova>
CONFIG

events="$work/events.log"
start_listener "$events"

"$program" --data-dir "$work/data" >"$work/program.out" 2>&1 &
pid=$!
wait_for 20 tray_shown || fail "no tray icon"

# The update at start finds three new articles; the popup rises while the window is hidden.
announced() { grep -q 'showing | 1 | notification | 3 neue Nachrichten' "$events"; }
wait_for 30 announced || fail "the popup was not announced: $(grep -i showing "$events" | tail -5)"

# A second start shows the window of the program running hidden.
"$program" --data-dir "$work/data" >/dev/null 2>&1 || fail "the second start failed"
wait_for 10 window_shown || fail "a second start did not show the window"
sleep 1
keys n
sleep 3

tree="$work/tree.txt"
reader dump kestrova "$tree" 2>"$work/dump.err" || fail "no tree: $(cat "$work/dump.err")"
# Kept beside the test's output for a look, failed or not.
if [ -n "${E2E_SCREENSHOTS:-}" ]; then
    cp "$tree" "$E2E_SCREENSHOTS/screen_reader_tree.txt"
    cp "$events" "$E2E_SCREENSHOTS/screen_reader_events.txt"
fi
has() { grep -q -- "$1" "$tree" || fail "$2"; }
has 'tree | Feeds |' "the feed tree has no name"
has 'tree | Artikel |' "the article list has no name"
has 'text | Artikel durchsuchen |' "the search field has no name"
has 'tool bar | Browserleiste |' "the browser toolbar has no name"
has 'text | Adresse |' "the address field has no name"
has 'Meldung 1 | gelesen |' "the row read does not say so"
has 'Meldung 2 | ungelesen |' "the rows not read do not say so"
has 'Vorgelesener Text 1' "the article's text is not in the page's tree"
grep -q 'Offscreen' "$tree" && fail "a hidden frame is in the tree"
grep -q 'accessible-description | 0 | table cell | Meldung 1 | gelesen' "$events" ||
    fail "the row's new state was not told"

kill -TERM "$pid"
wait_for 10 program_ended || kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
echo "1 passed, 0 failed"
