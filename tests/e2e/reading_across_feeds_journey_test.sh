#!/usr/bin/env bash
# End-to-end: reading across feeds with the keyboard. The group Nachrichten is selected and
# lists the articles of both its feeds; N shows the first unread one, S stars it, the group is
# marked read from the Datei menu and Ctrl+Z takes the marking back: each mark lands in the
# file of the article's own feed.
source "$(dirname "$0")/e2e_common.sh"
use_language de-de

openbox >/dev/null 2>&1 &
sleep 0.5

article() {  # TITLE READ
    printf '<FeedList Autor="" Title="%s" Date="01 DEC 2026 10:00:00" Description="Text von %s" Link="" Image="" Readed="%s" Active="true" PullTime="2026-12-01 10:00"/>' \
        "$1" "$1" "$2"
}
technik="$work/data/NachrichtenTechnik.config"
welt="$work/data/NachrichtenWelt.config"
fussball="$work/data/SportFussball.config"
printf '<Kestrova>%s%s</Kestrova>\n' "$(article Apfel false)" "$(article Mango true)" >"$technik"
printf '<Kestrova>%s</Kestrova>\n' "$(article Erde false)" >"$welt"
printf '<Kestrova>%s</Kestrova>\n' "$(article Tor false)" >"$fussball"
printf '<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded><FeedList Link="http://127.0.0.1:9/t" Desc="Technik" LastCheck="" Unread="1" ID="1"/><FeedList Link="http://127.0.0.1:9/w" Desc="Welt" LastCheck="" Unread="1" ID="2"/></Group1><Group2><Name>Sport</Name><Expanded>true</Expanded><FeedList Link="http://127.0.0.1:9/f" Desc="Fussball" LastCheck="" Unread="1" ID="3"/></Group2></GroupList><Settings Schedule="false"/></Kestrova>\n' \
    >"$work/data/Kestrova.config"

"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear"
wait_for 5 title_is "Kestrova" || fail "the root is not selected: $(window_title)"

keys Down  # the group
wait_for 5 title_is "Kestrova - Nachrichten" || fail "the group is not selected: $(window_title)"
keys n s  # the group's first unread article, shown (so read) and starred
keys alt+d Up Up Up Return  # "Gruppe als gelesen markieren", above "Alle ..." and "Beenden"
wait_for 10 grep -q 'Title="Erde"[^>]*Readed="true"' "$welt" ||
    fail "the group was not marked read: $(cat "$welt")"
grep -q 'Title="Apfel"[^>]*Readed="true"[^>]*Starred="true"' "$technik" ||
    fail "the star did not reach the article's own file: $(cat "$technik")"
grep -q 'Starred' "$welt" "$fussball" && fail "a star landed in another feed's file"

keys ctrl+z  # the marking is taken back; the article read with N stays read and starred
wait_for 10 grep -q 'Title="Erde"[^>]*Readed="false"' "$welt" ||
    fail "Ctrl+Z did not take the marking back: $(cat "$welt")"
grep -q 'Title="Apfel"[^>]*Readed="true"[^>]*Starred="true"' "$technik" ||
    fail "the undo changed the article read before the marking: $(cat "$technik")"
grep -q 'Title="Tor"[^>]*Readed="false"' "$fussball" || fail "another group's feed was changed"
wait_for 10 grep -q 'Desc="Welt" LastCheck="" Unread="1"' "$work/data/Kestrova.config" ||
    fail "the count taken back was not saved: $(cat "$work/data/Kestrova.config")"

keys alt+d Up Return  # Beenden
wait_for 10 program_ended || fail "the program did not exit"
echo "1 passed, 0 failed"
