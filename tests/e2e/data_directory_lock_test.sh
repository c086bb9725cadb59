#!/usr/bin/env bash
# The data directory guards itself: beside the running window, kestrova-cli refuses to change
# it even where the environment has no runtime directory (cron, su, ssh), and a second window
# started in another session on the same directory says why and ends; the window's files stay
# as they were.
source "$(dirname "$0")/e2e_common.sh"
cli="$(dirname "$program")/kestrova-cli"
start_desktop

config="$work/data/Kestrova.config"
printf '%s' '<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>' \
    '</Group1></GroupList><Settings ShowMinimze="false" Schedule="false"/></Kestrova>' >"$config"
printf '%s' '<opml><head><title>Neu</title></head><body><outline text="Neu"' \
    ' xmlUrl="http://127.0.0.1:9/feed"/></body></opml>' \
    >"$work/import.opml"

"$program" --data-dir "$work/data" >/dev/null 2>&1 &
pid=$!
wait_for 20 window_shown || fail "the main window did not appear"

status=0
env -u XDG_RUNTIME_DIR LC_ALL=C "$cli" --data-dir "$work/data" import-opml "$work/import.opml" \
    >"$work/cli.out" 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "kestrova-cli without a runtime directory ran beside the window" \
    "(exit $status): $(cat "$work/cli.out")"
grep -q 'already running' "$work/cli.out" || fail "it did not say why: $(cat "$work/cli.out")"
grep -q 'Neu' "$config" && fail "kestrova-cli changed the window's configuration"

# Another session (its own runtime directory) starting a window on the same directory.
mkdir -p "$work/runtime2" && chmod 700 "$work/runtime2"
XDG_RUNTIME_DIR="$work/runtime2" LC_ALL=C "$program" --data-dir "$work/data" \
    >"$work/second.out" 2>&1 &
second=$!
wait_for 20 grep -q 'data directory' "$work/second.out" ||
    fail "the second window did not say that the directory is in use: $(cat "$work/second.out")"
# The message box, answered by the keyboard.
wait_for 10 eval '[ -n "$(xdotool search --onlyvisible --pid $second 2>/dev/null)" ]' ||
    fail "the second window showed no message"
screenshot "$PWD/data_directory_in_use.png"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --pid $second | head -1)" key Return
wait_for 10 eval '! kill -0 $second 2>/dev/null' || fail "the second window did not end"

# The window ends and saves; then the command-line tool may change the files.
kill -TERM "$pid"
wait_for 10 program_ended || fail "the window did not end"
env -u XDG_RUNTIME_DIR LC_ALL=C "$cli" --data-dir "$work/data" import-opml "$work/import.opml" \
    >"$work/cli.out" 2>&1 || fail "kestrova-cli failed once the window had ended: $(cat "$work/cli.out")"
grep -q 'Neu' "$config" || fail "the import after the window was not saved"

echo "1 passed, 0 failed"
