# Shared by the journeys heard over the accessibility bus; source after e2e_common.sh, inside a
# private session bus (dbus-run-session). start_listener LOG starts atspi_reader.py's listener,
# which switches the screen reader flag on, and waits until it listens.
# Debian's Python, where python3-pyatspi is installed (another python3 may come first).
readonly atspi_reader="$(dirname "${BASH_SOURCE[0]}")/atspi_reader.py"
reader() { /usr/bin/python3 -u "$atspi_reader" "$@"; }
export GSETTINGS_BACKEND=memory

# The services the session bus started (the accessibility bus and its registry, the settings
# service) hold the test's output open: they end with the test, by their process ids.
stop_bus_services() {
    local daemon
    daemon=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.DBus 2>/dev/null |
        awk '/uint32/ {print $2}')
    [ -n "$daemon" ] || return 0
    for service in $(ps --ppid "$daemon" -o pid= 2>/dev/null); do
        kill "$service" 2>/dev/null || true
    done
}
previous_exit_trap=$(trap -p EXIT | sed "s/^trap -- '\(.*\)' EXIT$/\1/")
on_exit() {
    stop_bus_services
    eval "$previous_exit_trap"
}
trap on_exit EXIT

start_listener() {
    # Started directly, not through a function, so that the job's id is the listener's.
    /usr/bin/python3 -u "$atspi_reader" listen "$1" 2>"$work/listener.err" &
    wait_for 20 grep -q '^ready' "$1" || fail "the listener did not start: $(cat "$work/listener.err")"
}
