#!/usr/bin/env bash
# End-to-end: reading and browsing in the article pane of the real program. An address typed
# into the browser bar and sent with Return reaches a local web server and stays in the field's
# list; after two articles and a web page, Back shows the article last read and Forward the
# web page again. 
source "$(dirname "$0")/e2e_common.sh"

# A local web server on a free port that logs every request.
mkdir -p "$work/www"
printf '<html><body style="background:#2060c0;color:white"><h1>Journey page</h1></body></html>' \
    >"$work/www/page.html"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/www" \
    >"$work/server.out" 2>"$work/server.log" &
wait_for 10 grep -q 'port' "$work/server.out" || fail "the web server did not start"
port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$work/server.out" | head -1)
page="http://127.0.0.1:$port/page.html"
requested() {  # requested N: the server has seen the page asked for N times or more
    [ "$(grep -c 'GET /page.html' "$work/server.log" || true)" -ge "$1" ]
}

# One feed with two articles already stored.
cat >"$work/data/Kestrova.config" <<'CONFIG'
<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded><FeedList Link="http://127.0.0.1:9/feed" Desc="Technik" LastCheck="" Unread="2" ID="1"/></Group1></GroupList><Settings Schedule="false"/></Kestrova>
CONFIG
cat >"$work/data/NachrichtenTechnik.config" <<'ARTICLES'
<Kestrova><FeedList Autor="" Title="Erster Artikel" Date="01 DEC 2026 10:00:00" Description="&lt;div style='font-size:60px'&gt;EINS&lt;/div&gt;" Link="" Image="" Readed="false" Active="true" PullTime=""/><FeedList Autor="" Title="Zweiter Artikel" Date="01 DEC 2026 09:00:00" Description="&lt;div style='font-size:60px;color:red'&gt;ZWEI ZWEI ZWEI&lt;/div&gt;" Link="" Image="" Readed="false" Active="true" PullTime=""/></Kestrova>
ARTICLES

start_desktop

"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear"
sleep 1

# Places on a 1280x800 screen, where a first start shows the window over the whole screen.
readonly first_row="500 107" second_row="500 127" address_field="670 373"
readonly back_button="280 373" forward_button="307 373" tree="100 400"

click() {  # click X Y
    xdotool mousemove "$1" "$2" click 1
    sleep 0.3
}
# The part of the screen where the browser shows its page.
browser_shot() {
    sleep 2
    import -window root -crop 700x250+300+420 +repage "$work/$1.png"
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = 0 ]; }

# The feed, chosen with the keyboard in the tree: the root's first group's first feed.
click $tree
xdotool key Home Down Down
sleep 1

# Two articles, read by clicking their rows.
click $first_row
browser_shot first
click $second_row
browser_shot second
same first second && fail "the two articles look alike"

# An address typed into the browser bar and sent with Return reaches the server.
click $address_field
xdotool type --delay 20 "$page"
xdotool key Return
wait_for 10 requested 1 || fail "Return in the address field did not navigate"
browser_shot web
same web second && fail "the web page did not show"

# Back shows the article read last, not the first one; Forward the web page again.
click $back_button
browser_shot back
same back second || fail "Back did not show the article read last"
click $forward_button
browser_shot forward
same forward web || fail "Forward did not show the web page again"

# The address is an entry of the field's list: cleared, the field's list offers it again.
click $address_field
xdotool key ctrl+a BackSpace alt+Down
sleep 0.5
import -window root "$work/list.png"
xdotool key Return
wait_for 10 requested 2 || fail "the address field's list did not hold the address"
browser_shot chosen
same chosen web || fail "choosing the entry did not show the web page"

import -window root "$work/end.png"
if [ -n "${E2E_SCREENSHOTS:-}" ]; then
    cp "$work/list.png" "$E2E_SCREENSHOTS/browser_journey_list.png"
    cp "$work/end.png" "$E2E_SCREENSHOTS/browser_journey_end.png"
fi

kill -TERM "$pid"
wait_for 10 program_ended || kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
echo "1 passed, 0 failed"
