#!/usr/bin/env bash
# Runs a GUI test program inside the current X server with a window manager and a system tray,
# as a desktop session has them. Use under xvfb-run.
set -euo pipefail
openbox >/dev/null 2>&1 &
trayer --edge bottom --align right --widthtype pixel --width 60 --height 24 >/dev/null 2>&1 &
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.1
done
"$@"
