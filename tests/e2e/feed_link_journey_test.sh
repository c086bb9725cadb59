#!/usr/bin/env bash
# Feeds handed over from outside: a second start with a feed: address opens the running
# window's dialog for a new feed with the address filled in, and Return subscribes to it; a
# local feed file is offered for subscribing and shown without subscribing; a wrong address
# is refused with a message and nothing else happens.
source "$(dirname "$0")/e2e_common.sh"
use_language de-de
start_desktop

config="$work/data/Kestrova.config"
printf '%s' '<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>' \
    '</Group1></GroupList><Settings ShowMinimze="false" Schedule="false"/></Kestrova>' >"$config"
mkdir -p "$work/site"
feed() {  # feed TITLE [SELF-ADDRESS]
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<rss version="2.0" xmlns:atom="http://www.w3.org/2005/Atom"><channel>'
    echo "<title>$1</title>"
    [ -n "${2:-}" ] && echo "<atom:link rel=\"self\" href=\"$2\"/>"
    echo "<item><title>Erste Meldung aus $1</title><guid>1</guid><description>Text</description></item>"
    echo '</channel></rss>'
}
feed Fernlink >"$work/site/x.xml"
start_feed_server "$work/site"
address="${server_url#http://}"

"$program" --data-dir "$work/data" >"$work/first.out" 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear"
sleep 1

feed_dialog() { xdotool search --all --onlyvisible --pid "$pid" --name '^Neuen RSS Feed' 2>/dev/null | head -1; }
dialog_open() { dialog=$(feed_dialog); [ -n "$dialog" ]; }
# The dialog that was found open is no longer on the screen.
dialog_closed() { ! xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; }
message_box() {  # a window of the program that is neither the main window nor its tray icon
    xdotool search --all --onlyvisible --pid "$1" --name 'Kestrova' 2>/dev/null | while read -r w; do
        [ "$w" != "$(main_window)" ] &&
            [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" -gt 48 ] &&
            echo "$w"; done | head -1; }
subscribed() { grep -q "Link=\"$1\"" "$config"; }
saved_with() { wait_for 10 grep -q "$1" "$config"; }

# A second start with the address as a browser hands it over ends at once...
status=0
timeout 20 "$program" --data-dir "$work/data" "feed://$address/x.xml" >"$work/second.out" 2>&1 ||
    status=$?
[ "$status" -eq 0 ] || fail "the second start failed (exit $status): $(cat "$work/second.out")"
# ...and the first window asks for the new feed, with the address filled in: Return takes it.
wait_for 10 dialog_open || fail "the running window opened no dialog for a new feed"
screenshot "$PWD/feed_link_dialog.png"
xdotool windowactivate --sync "$dialog" key Return
wait_for 20 dialog_closed || fail "the feed dialog stayed open"
saved_with "http://$address/x.xml" || fail "the handed-over feed was not subscribed: $(cat "$config")"
grep -q 'Desc="Fernlink"' "$config" || fail "the new feed is not named after its title: $(cat "$config")"
grep -q 'GET /x.xml' "$work/server.log" || fail "the feed was never read"

# A wrong address: the second start says why and ends; the running window stays as it was.
status=0
LC_ALL=C "$program" --data-dir "$work/data" "ftp://$address/x.xml" \
    >"$work/wrong.out" 2>&1 &
wrong=$!
wait_for 10 grep -q 'ftp://' "$work/wrong.out" || fail "the wrong address was not refused: $(cat "$work/wrong.out")"
wait_for 10 eval '[ -n "$(message_box $wrong)" ]' || fail "the wrong address showed no message"
xdotool windowactivate --sync "$(message_box $wrong)" key Return
wait "$wrong" || status=$?
[ "$status" -eq 2 ] || fail "a wrong address ended with $status"
[ -z "$(feed_dialog)" ] || fail "the wrong address opened a dialog"
kill -0 "$pid" || fail "the running window ended"

# Any process of this user may write to the window's socket: an overlong line and addresses
# a start would refuse are dropped, and the window goes on as it was.
python3 - "$XDG_RUNTIME_DIR/KestrovaApp.socket" <<'PY'
import socket, sys
for data in (b"a" * 100000, b"javascript:alert(1)\n", b"file://server/share/x.xml\n"):
    s = socket.socket(socket.AF_UNIX)
    s.connect(sys.argv[1])
    try:
        s.sendall(data)
        s.recv(1)
    except OSError:
        pass
    s.close()
PY
wait_for 10 grep -q 'overlong' "$work/first.out" || fail "the overlong line was not dropped"
wait_for 10 grep -q 'file://server' "$work/first.out" || fail "the foreign address was not refused"
sleep 1
kill -0 "$pid" || fail "the window ended on a foreign line"
[ -z "$(feed_dialog)" ] && [ -z "$(message_box $pid)" ] || fail "a foreign line opened a dialog"

# A local file naming its web address: subscribing takes that address, never the file.
feed Datei "http://$address/datei.xml" >"$work/site/datei.xml"
cp "$work/site/datei.xml" "$work/gespeichert.xml"
(cd "$work" && timeout 20 "$program" --data-dir "$work/data" gespeichert.xml) ||
    fail "the start with a local file failed"
wait_for 10 eval '[ -n "$(message_box $pid)" ]' || fail "no offer for the local file"
screenshot "$PWD/feed_link_file_offer.png"
# The offer's first button, the default, subscribes.
xdotool windowactivate --sync "$(message_box $pid)" key Return
wait_for 10 dialog_open || fail "subscribing to the file opened no dialog"
xdotool windowactivate --sync "$dialog" key Return
wait_for 20 dialog_closed || fail "the feed dialog for the file stayed open"
saved_with "http://$address/datei.xml" || fail "the file's feed was not subscribed: $(cat "$config")"
grep -q 'gespeichert' "$config" && fail "the file itself was subscribed"

# A local file without a web address is only shown: its articles in the article pane, and
# nothing subscribed.
feed Ohneadresse >"$work/ohne.xml"
before=$(cat "$config")
"$program" --data-dir "$work/data" "file://$work/ohne.xml" || fail "the start with a file: address failed"
wait_for 10 eval '[ -n "$(message_box $pid)" ]' || fail "no offer to show the local file"
xdotool windowactivate --sync "$(message_box $pid)" key Return
wait_for 10 eval '[ -z "$(message_box $pid)" ]' || fail "the offer stayed open"
screenshot "$PWD/feed_link_file_shown.png"
wait_for 10 title_is "Kestrova - Ohneadresse" || fail "the window does not show the file: $(window_title)"
[ "$(cat "$config")" = "$before" ] || fail "showing the file changed the subscriptions"

kill -TERM "$pid"
wait_for 10 program_ended || fail "the window did not end"
grep -q 'Ohneadresse' "$config" && fail "the shown file was subscribed"
echo "1 passed, 0 failed"
