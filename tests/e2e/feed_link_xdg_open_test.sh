#!/usr/bin/env bash
# The desktop hands feeds to the program through its menu entry: with the entry registered in a
# private data directory (update-desktop-database, xdg-mime), xdg-open on a feed: address
# starts the program with the dialog for a new feed, a second one reaches the running window,
# and xdg-open on a saved .rss file offers it there.
source "$(dirname "$0")/e2e_common.sh"
for tool in xdg-open xdg-mime mimetype update-desktop-database; do
    command -v "$tool" >/dev/null ||
        { echo "$tool is missing (scripts/install-deps installs it)"; exit 77; }
done
use_language de-de
start_desktop

config="$work/data/Kestrova.config"
printf '%s' '<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>' \
    '</Group1></GroupList><Settings ShowMinimze="false" Schedule="false"/></Kestrova>' >"$config"
mkdir -p "$work/site"
for name in Erster Zweiter; do
    printf '<?xml version="1.0"?><rss version="2.0"><channel><title>%s</title><item><title>%s</title><guid>1</guid></item></channel></rss>' \
        "$name" "$name" >"$work/site/$name.xml"
done
start_feed_server "$work/site"
address="${server_url#http://}"

# The menu entry as shipped, found in a private data directory; "kestrova" on the PATH runs
# the program under test on the test's data directory.
entry=$(grep -l '^Exec=kestrova' "$(dirname "$0")"/../../resources/desktop/*.desktop | head -1)
# The system's directories stay: the file types come from its shared MIME database.
export XDG_DATA_HOME="$work/share" XDG_DATA_DIRS="/usr/local/share:/usr/share"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION BROWSER
mkdir -p "$XDG_DATA_HOME/applications" "$work/bin"
cp "$entry" "$XDG_DATA_HOME/applications/"
id=$(basename "$entry")
printf '#!/bin/sh\nexec "%s" --data-dir "%s" "$@"\n' "$program" "$work/data" >"$work/bin/kestrova"
chmod +x "$work/bin/kestrova"
export PATH="$work/bin:$PATH"
update-desktop-database "$XDG_DATA_HOME/applications"
for type in x-scheme-handler/feed application/rss+xml application/atom+xml application/rdf+xml \
    application/feed+json; do
    grep -q "^$type=.*$id" "$XDG_DATA_HOME/applications/mimeinfo.cache" ||
        fail "the menu entry does not take $type"
done
xdg-mime default "$id" x-scheme-handler/feed application/rss+xml
[ "$(xdg-mime query default x-scheme-handler/feed)" = "$id" ] || fail "xdg-mime did not take the entry"

feed_dialog() { xdotool search --onlyvisible --name '^Neuen RSS Feed' 2>/dev/null | head -1; }
dialog_open() { dialog=$(feed_dialog); [ -n "$dialog" ]; }
dialog_closed() { ! xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; }
subscribe_in_dialog() {  # subscribe_in_dialog ADDRESS
    wait_for 20 dialog_open || fail "no dialog for a new feed for $1"
    xdotool windowactivate --sync "$dialog" key Return
    wait_for 20 dialog_closed || fail "the feed dialog for $1 stayed open"
    wait_for 10 grep -q "Link=\"$1\"" "$config" || fail "$1 was not subscribed: $(cat "$config")"
}

# Nothing runs: the program starts with the dialog.
xdg-open "feed://$address/Erster.xml" >"$work/open1.out" 2>&1 &
wait_for 20 window_shown || fail "xdg-open did not start the program: $(cat "$work/open1.out")"
pid=$(xdotool getwindowpid "$(main_window)")
subscribe_in_dialog "http://$address/Erster.xml"

# It runs: the address reaches the running window, and the start that carried it ends.
status=0
timeout 20 xdg-open "feed:http://$address/Zweiter.xml" >"$work/open2.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second xdg-open failed ($status): $(cat "$work/open2.out")"
subscribe_in_dialog "http://$address/Zweiter.xml"
[ "$(xdotool getwindowpid "$(main_window)")" = "$pid" ] || fail "another window took the address"

# A saved feed file goes to the program by its type and is offered in the running window.
cp "$work/site/Erster.xml" "$work/gespeichert.rss"
timeout 20 xdg-open "$work/gespeichert.rss" >"$work/open3.out" 2>&1 ||
    fail "xdg-open of a feed file failed: $(cat "$work/open3.out")"
offer() { xdotool search --all --onlyvisible --pid "$pid" --name '^Kestrova$' 2>/dev/null |
    while read -r w; do [ "$w" != "$(main_window)" ] && echo "$w"; done | head -1; }
wait_for 10 eval '[ -n "$(offer)" ]' || fail "the feed file was not offered"
xdotool windowactivate --sync "$(offer)" key Escape
wait_for 10 eval '[ -z "$(offer)" ]' || fail "the offer stayed open"

kill -TERM "$pid"
wait_for 10 eval '! kill -0 $pid 2>/dev/null' || fail "the window did not end"
echo "1 passed, 0 failed"
