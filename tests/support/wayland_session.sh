# A headless Wayland desktop for tests: sway with its headless backend, no input devices and the
# software renderer, so that it runs without a GPU, a seat or a display. Source it after setting
# $work (a folder the caller removes), then call start_wayland_session; the caller's EXIT trap
# ends sway with its other jobs. Clients reach it through $WAYLAND_DISPLAY, an absolute path.
#
# sway refuses to start as root, so under root (as in CI) it runs as "nobody" in a folder of its
# own, and the program and the tools stay root: root may connect to any user's socket.

wayland_sway_dir() { echo "$work/sway"; }

start_wayland_session() {
    local dir socket
    dir=$(wayland_sway_dir)
    mkdir -p "$dir"
    chmod 700 "$dir"
    # No Xwayland: the program has to run natively.
    printf 'xwayland disable\noutput HEADLESS-1 resolution 1280x800\n' >"$dir/config"
    local run=(env -i PATH=/usr/bin:/bin HOME="$dir" XDG_RUNTIME_DIR="$dir" WLR_BACKENDS=headless
               WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$dir/config")
    if [ "$(id -u)" -eq 0 ]; then
        chmod 711 "$work"
        chown -R nobody "$dir"
        setpriv --reuid=nobody --regid=nogroup --clear-groups test -w "$dir" ||
            { echo "nobody cannot reach $dir: a temporary folder of root's own?" >&2; return 1; }
        setpriv --reuid=nobody --regid=nogroup --clear-groups "${run[@]}" >"$work/sway.log" 2>&1 &
    else
        "${run[@]}" >"$work/sway.log" 2>&1 &
    fi
    local end=$((SECONDS + 20))
    while [ "$SECONDS" -lt "$end" ]; do
        socket=$(compgen -G "$dir/wayland-[0-9]" | head -n 1 || true)
        [ -n "$socket" ] && compgen -G "$dir/sway-ipc.*.sock" >/dev/null && break
        sleep 0.1
    done
    [ -n "$socket" ] || { cat "$work/sway.log" >&2; return 1; }
    SWAYSOCK=$(compgen -G "$dir/sway-ipc.*.sock" | head -n 1)
    export WAYLAND_DISPLAY="$socket" SWAYSOCK
    unset DISPLAY
}

# Like wait_for, but by the clock: each check here starts programs, which a loaded machine slows.
wait_seconds() {  # wait_seconds SECONDS COMMAND...
    local end=$((SECONDS + $1))
    shift
    while [ "$SECONDS" -lt "$end" ]; do "$@" && return 0; sleep 0.2; done
    "$@"
}

# The titles of the program's windows on screen, one a line, read from sway's window tree. Qt
# gives the windows the desktop entry's name as their app_id.
wayland_windows() {
    swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") == sys.argv[1] and node.get("pid"):
        print(node.get("name") or "")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "${1:-org.kestrova.kestrova}"
}

# Keys to the window that has the focus, through a virtual keyboard (wtype's arguments). The
# keyboard goes away when wtype ends, and a menu closes with it: HOLD_MS keeps it longer.
wayland_keys() { wtype -s 300 "$@" -s "${HOLD_MS:-300}"; }

# A screenshot of the screen or of the area "X,Y WxH".
wayland_screenshot() {  # wayland_screenshot FILE [GEOMETRY]
    if [ -n "${2:-}" ]; then grim -g "$2" "$1"; else grim "$1"; fi
}
