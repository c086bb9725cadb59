#!/usr/bin/env bash
# End-to-end: the real program ends at once while an update run waits on a server that never
# answers (SIGTERM from the session, then the exit command from the menu), and a new instance
# starts right after. The download alone would hold the program for its
# 60 s time-out; the bound of 15 s tells the two apart with room for the browser engine's own
# shutdown, which takes a second or more on a loaded machine even when nothing downloads.
source "$(dirname "$0")/e2e_common.sh"

# The scheduler's first tick starts the run; it only ticks while a network interface is up.
if ! ip -o link show up 2>/dev/null | grep -qv ' lo:'; then
    echo "skipped: no network interface is up, so no scheduled run starts"
    exit 77
fi

openbox >/dev/null 2>&1 &
sleep 0.5

# Accepts connections, counts them in a file and never answers.
python3 - "$work/port" "$work/connections" <<'PY' &
import socket, sys, time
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
printf '%s' "<Kestrova><GroupList><Group1><Name>G</Name><Expanded>true</Expanded><FeedList Link=\"http://127.0.0.1:$port/feed\" Desc=\"Stall\" LastCheck=\"\" Unread=\"0\" ID=\"1\"/></Group1></GroupList><Settings Schedule=\"true\" TimeOut=\"60\"/></Kestrova>" \
    >"$work/data/Kestrova.config"

start_and_wait_for_download() {
    rm -f "$work/connections"
    "$program" --data-dir "$work/data" >/dev/null 2>&1 &
    pid=$!
    wait_for 20 window_shown || fail "the main window did not appear"
    wait_for 20 test -s "$work/connections" || fail "no update run reached the server"
}
ended_soon() {
    local start_ms end_ms
    start_ms=$(date +%s%3N)
    wait_for 20 program_ended || return 1
    end_ms=$(date +%s%3N)
    echo "ended after $((end_ms - start_ms)) ms"
    [ $((end_ms - start_ms)) -le 15000 ]
}

start_and_wait_for_download
kill -TERM "$pid"
ended_soon || fail "SIGTERM during a stalled download did not end the program at once"

start_and_wait_for_download
xdotool search --onlyvisible --name '^Kestrova' windowactivate --sync 2>/dev/null || true
# The English file names the first menu "&File".
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key Up Return
ended_soon || fail "the exit command during a stalled download did not end at once"

# The lock is free again: a new instance starts and shows its window.
"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "no new instance started after the exit"
kill -TERM "$pid"
wait_for 5 program_ended || fail "the new instance did not end"
echo "1 passed, 0 failed"
