#!/usr/bin/env bash
# End-to-end: the real program ends at once on SIGTERM while the new-feed dialog waits for a
# page that never answers, and a new instance starts right after. The search alone would hold
# the program for up to 15 s; the bound of 8 s tells the two apart with room for the browser
# engine's shutdown on a loaded machine.
source "$(dirname "$0")/e2e_common.sh"
use_language de-de
start_desktop

# Accepts connections, counts them in a file and never answers.
python3 - "$work/port" "$work/connections" <<'PY' &
import socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(16)
open(sys.argv[1], "w").write(str(server.getsockname()[1]))
held = []
while True:
    connection, _ = server.accept()
    held.append(connection)
    open(sys.argv[2], "a").write("x")
PY
wait_for 10 test -s "$work/port" || fail "the stalling server did not start"
port=$(cat "$work/port")
printf '%s' "<Kestrova><GroupList><Group1><Name>G</Name><Expanded>true</Expanded></Group1></GroupList><Settings Schedule=\"false\" TimeOut=\"60\"/></Kestrova>" \
    >"$work/data/Kestrova.config"
dialog_active() { [ "$(xdotool getactivewindow 2>/dev/null)" != "$(main_window)" ]; }

"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear"
sleep 1
# "Datei" opens on its first item, "Neuer Feed".
keys alt+d Return
wait_for 10 dialog_active || fail "no dialog for a new feed"
type_text Stau
xdotool key Tab
type_text "http://127.0.0.1:$port/seite"
xdotool key Return
wait_for 20 test -s "$work/connections" || fail "the dialog did not search the page"

start_ms=$(date +%s%3N)
kill -TERM "$pid"
wait_for 10 program_ended || fail "SIGTERM during the feed search did not end the program"
end_ms=$(date +%s%3N)
echo "ended after $((end_ms - start_ms)) ms"
[ $((end_ms - start_ms)) -le 8000 ] || fail "SIGTERM during the feed search took $((end_ms - start_ms)) ms"

# The lock is free again: a new instance starts and shows its window.
"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "no new instance started after the exit"
kill -TERM "$pid"
wait_for 5 program_ended || fail "the new instance did not end"
echo "1 passed, 0 failed"
