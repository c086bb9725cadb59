# A desktop on the current X server for tests: a window manager (openbox) and a notification
# area (trayer). Source it, then call start_window_manager_and_tray; the caller's EXIT trap ends
# them with its other jobs.

# Returns once the notification area is there. A trayer that ended or showed nothing within ten
# seconds is started again, up to three times, so that one bad start under load is not a failed
# test.
start_window_manager_and_tray() {
    openbox >/dev/null 2>&1 &
    local attempt tray
    for attempt in 1 2 3; do
        trayer --edge bottom --align right --widthtype pixel --width 60 --height 24 \
            >/dev/null 2>&1 &
        tray=$!
        for _ in $(seq 100); do
            xdotool search --class trayer >/dev/null 2>&1 && return 0
            kill -0 "$tray" 2>/dev/null || break
            sleep 0.1
        done
        echo "the notification area did not appear (attempt $attempt)" >&2
        kill "$tray" 2>/dev/null || true
    done
    return 1
}
