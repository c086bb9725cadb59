#!/usr/bin/env bash
# End-to-end: the unread counts of the tree after the real program was killed (kill -9), once
# right after marking a group read and once after a kill that fell between saving article files
# and the configuration. N (next unread) from the root must skip the feeds without unread
# articles and land on the one feed that has some (and read its article).
source "$(dirname "$0")/e2e_common.sh"
use_language de-de

openbox >/dev/null 2>&1 &
sleep 0.5

article() {  # TITLE READ
    printf '<FeedList Autor="" Title="%s" Date="01 DEC 2026 10:00:00" Description="Text von %s" Link="" Image="" Readed="%s" Active="true" PullTime="2026-12-01 10:00"/>' \
        "$1" "$1" "$2"
}
write_articles() {  # TECHNIK_READ WELT_READ
    printf '<Kestrova>%s%s%s</Kestrova>\n' "$(article Zebra "$1")" "$(article Mango true)" \
        "$(article Apfel "$1")" >"$work/data/NachrichtenTechnik.config"
    printf '<Kestrova>%s</Kestrova>\n' "$(article Welt "$2")" >"$work/data/NachrichtenWelt.config"
    printf '<Kestrova>%s</Kestrova>\n' "$(article Tor false)" >"$work/data/SportFussball.config"
}
write_config() {  # TECHNIK_UNREAD WELT_UNREAD
    printf '<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded><FeedList Link="http://127.0.0.1:9/t" Desc="Technik" LastCheck="" Unread="%s" ID="1"/><FeedList Link="http://127.0.0.1:9/w" Desc="Welt" LastCheck="" Unread="%s" ID="2"/></Group1><Group2><Name>Sport</Name><Expanded>true</Expanded><FeedList Link="http://127.0.0.1:9/f" Desc="Fussball" LastCheck="" Unread="1" ID="3"/></Group2></GroupList><Settings Schedule="false"/></Kestrova>\n' \
        "$1" "$2" >"$work/data/Kestrova.config"
}
start() {
    "$program" --data-dir "$work/data" >/dev/null 2>&1 &
    pid=$!
    wait_for 20 window_shown || fail "the main window did not appear"
    wait_for 5 title_is "Kestrova" || fail "the root is not selected: $(window_title)"
}
kill_hard() {
    kill -KILL "$pid"
    { wait "$pid"; } 2>/dev/null || true
}
saved_count() {  # DESC: the unread count the configuration file holds for the feed
    sed -n "s/.*Desc=\"$1\" LastCheck=\"\" Unread=\"\([0-9]*\)\".*/\1/p" "$work/data/Kestrova.config"
}

# 1. Mark the group Nachrichten read from the Datei menu, then kill.
write_articles false false
write_config 2 1
start
keys Down  # the group
wait_for 5 title_is "Kestrova - Nachrichten" || fail "the group is not selected: $(window_title)"
keys alt+d Up Up Up Return  # "Gruppe als gelesen markieren", above "Alle ..." and "Beenden"
wait_for 10 grep -q 'Title="Apfel"[^>]*Readed="true"' "$work/data/NachrichtenTechnik.config" ||
    fail "the group was not marked read"
wait_for 10 test "$(saved_count Technik)$(saved_count Welt)$(saved_count Fussball)" = 001 ||
    fail "the counts were not saved with the marks: $(cat "$work/data/Kestrova.config")"
kill_hard
start
keys n
wait_for 5 title_is "Kestrova - Fussball" ||
    fail "after mark read and a kill, N went to $(window_title)"
kill_hard

# 2. The configuration says 5 and 3 unread, but the files, saved after it, have none: the
#    program was killed after marking them and before saving the configuration.
write_config 5 3
sleep 0.1
write_articles true true
start
keys n
wait_for 5 title_is "Kestrova - Fussball" ||
    fail "after a kill between the saves, N went to $(window_title)"
keys alt+d Up Return  # Beenden: the counts shown are the ones saved
wait_for 10 program_ended || fail "the program did not exit"
[ "$(saved_count Technik)$(saved_count Welt)$(saved_count Fussball)" = 000 ] ||
    fail "the exit saved other counts: $(cat "$work/data/Kestrova.config")"
echo "1 passed, 0 failed"
