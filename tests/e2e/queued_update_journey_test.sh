#!/usr/bin/env bash
# Journey: while one feed loads slowly, Shift+F5 asks for every feed. The request waits for the
# running update instead of a message box, and the run that follows fetches the first feed
# too, although the user has it open: its new article appears in the list and the count.
source "$(dirname "$0")/e2e_common.sh"
use_language de-de
start_desktop

# A feed server whose /langsam.xml answers only once the test lets it (the file "freigabe"),
# however slowly the machine works; every request is logged as it begins.
mkdir -p "$work/site"
cat >"$work/server.py" <<'PY'
import http.server, os, sys, time
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        print("BEGIN " + self.path, flush=True)
        if self.path.startswith("/langsam"):
            for _ in range(1200):
                if os.path.exists(os.path.join(sys.argv[2], "freigabe")):
                    break
                time.sleep(0.05)
        super().do_GET()
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), lambda *a: Handler(*a, directory=sys.argv[1]))
print("port %d" % server.server_address[1], flush=True)
server.serve_forever()
PY
python3 -u "$work/server.py" "$work/site" "$work" >"$work/server.log" 2>&1 &
wait_for 10 grep -q '^port [0-9]' "$work/server.log" || fail "the feed server did not start"
server_url="http://127.0.0.1:$(sed -n 's/^port \([0-9]*\)/\1/p' "$work/server.log" | head -1)"
requests() { grep -c "^BEGIN /$1" "$work/server.log" || true; }
requests_are() { [ "$(requests "$1")" = "$2" ]; }

item() { printf '<item><title>%s</title><description>Text von %s</description></item>' "$1" "$1"; }
printf '<rss version="2.0"><channel>%s%s</channel></rss>\n' "$(item Frisch)" "$(item Alt)" \
    >"$work/site/erster.xml"
printf '<rss version="2.0"><channel>%s</channel></rss>\n' "$(item Gemach)" >"$work/site/langsam.xml"
printf '<Kestrova><FeedList Autor="" Title="Alt" Date="01 DEC 2026 10:00:00" Description="Text von Alt" Link="" Image="" Readed="true" Active="true" PullTime="2026-12-01 10:00"/></Kestrova>\n' \
    >"$work/data/NachrichtenErster.config"
printf '%s' '<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>' \
    "<FeedList Link=\"$server_url/erster.xml\" Desc=\"Erster\" LastCheck=\"\" Unread=\"0\" ID=\"1\"/>" \
    "<FeedList Link=\"$server_url/langsam.xml\" Desc=\"Langsam\" LastCheck=\"\" Unread=\"0\" ID=\"2\"/>" \
    '</Group1></GroupList><Settings ShowMinimze="false" Schedule="false"/></Kestrova>' \
    >"$work/data/Kestrova.config"

"$program" --data-dir "$work/data" >"$work/program.log" 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear"
wait_for 5 title_is "Kestrova" || fail "the root is not selected: $(window_title)"
windows_before=$(visible_windows)

# F5 on the slow feed, then Shift+F5 while it loads, and back up to the first feed to read.
keys Down Down Down
wait_for 5 title_is "Kestrova - Langsam" || fail "the slow feed is not selected: $(window_title)"
keys F5
wait_for 5 requests_are langsam 1 || fail "F5 did not fetch the selected feed"
keys shift+F5
sleep 0.5
[ "$(visible_windows)" = "$windows_before" ] ||
    fail "a window came up for the update asked for during a run"
keys Up
wait_for 5 title_is "Kestrova - Erster" || fail "the first feed is not selected: $(window_title)"
[ "$(requests erster)" = 0 ] || fail "the queued update did not wait for the running one"
touch "$work/freigabe"

# The queued run fetches every feed, the open first one included, and shows its new article.
if ! wait_for 20 requests_are langsam 2; then
    screenshot "$PWD/queued_update_journey_failed.png"
    fail "the update asked for during the run never ran; the server saw: $(cat "$work/server.log")" \
        "; the program said: $(tail -20 "$work/program.log")"
fi
[ "$(requests erster)" = 1 ] || fail "the run left out the feed open in the list"
wait_for 20 title_is "Kestrova - Erster (1)" ||
    fail "the open feed does not show its new article: $(window_title)"
screenshot "$PWD/queued_update_journey.png"

# Back at the root and Exit: the open list was written back with the new article in it.
keys Up Up
keys alt+d Up Return
wait_for 10 program_ended || fail "Exit did not end the program"
grep -q 'Title="Frisch"' "$work/data/NachrichtenErster.config" ||
    fail "the new article of the open feed was lost: $(cat "$work/data/NachrichtenErster.config")"
grep -q 'Title="Alt"[^>]*Readed="true"' "$work/data/NachrichtenErster.config" ||
    fail "the read mark of the open feed was lost"
echo "1 passed, 0 failed"
