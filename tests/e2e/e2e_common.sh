# Shared by the end-to-end scripts: a private session (data, settings, runtime directory) and
# helpers to wait for the program's window. Source it with the program path as $1.
set -euo pipefail

program="$1"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME" "$work/data"
chmod 700 "$XDG_RUNTIME_DIR"

fail() { echo "FAIL: $*" >&2; exit 1; }
visible_windows() { xdotool search --onlyvisible --name '^Kestrova' 2>/dev/null | wc -l || true; }
window_shown() { [ "$(visible_windows)" -ge 1 ]; }
window_hidden() { [ "$(visible_windows)" -eq 0 ]; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for() {  # wait_for SECONDS COMMAND...
    local limit=$1; shift
    for _ in $(seq $((limit * 10))); do "$@" && return 0; sleep 0.1; done
    return 1
}

# A desktop: openbox and a notification area (trayer), waited for until the tray is there.
source "$(dirname "${BASH_SOURCE[0]}")/../support/desktop_session.sh"
start_desktop() {
    start_window_manager_and_tray || fail "no notification area"
    sleep 0.5
}

# The program's window (not its tray icon, which also carries the program's name).
main_window() { xdotool search --onlyvisible --name '^Kestrova' 2>/dev/null | while read -r w; do
    [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" -gt 100 ] &&
        echo "$w"; done | head -1; }
window_title() { xdotool getwindowname "$(main_window)" 2>/dev/null || true; }
title_is() { [ "$(window_title)" = "$1" ]; }
# The title names the shown feed and, while it has unread articles, their count: "Name (3)".
title_names_feed() { [[ "$(window_title)" =~ ^"$1"( \([0-9]+\))?$ ]]; }
window_size() { xdotool getwindowgeometry "$(main_window)" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
size_is() { [ "$(window_size)" = "$1" ]; }

# The icon in the notification area: a small window of the program inside trayer.
tray_icon() { xdotool search --onlyvisible --class kestrova 2>/dev/null | while read -r w; do
    [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" -le 48 ] &&
        echo "$w"; done | head -1; }
tray_shown() { [ -n "$(tray_icon)" ]; }
double_click_tray_icon() {
    local icon
    icon=$(tray_icon)
    [ -n "$icon" ] || fail "no tray icon"
    xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 100 1
}

# Keys to the program's window, which is raised and focused first.
keys() {
    xdotool windowactivate --sync "$(main_window)" 2>/dev/null || true
    xdotool key --delay 120 "$@"
    sleep 0.3
}
type_text() { xdotool type --delay 30 "$1"; sleep 0.2; }

# Serves the files of a folder over HTTP on a free port of 127.0.0.1; sets $server_url. The
# server's log ($work/server.log) lists every request.
start_feed_server() {
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$1" >"$work/server.log" 2>&1 &
    wait_for 10 grep -q ' port [0-9]' "$work/server.log" || fail "the feed server did not start"
    server_url="http://127.0.0.1:$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.log" | head -1)"
}

# A screenshot of the whole screen, kept beside the test's output for a look.
screenshot() { import -window root "$1" 2>/dev/null || true; }

# The interface language the user chose, as the settings page stores it (de-de: German).
use_language() {
    local settings="$XDG_CONFIG_HOME/Torvanel Software Solutions"
    mkdir -p "$settings"
    printf '[General]\nLanguage=%s\n' "$(cd "$(dirname "$program")" && pwd)/languages/$1.lng" \
        >"$settings/Kestrova.conf"
}
