#!/usr/bin/env bash
# Runs a GUI test program inside the current X server with a window manager and a system tray,
# as a desktop session has them.
set -euo pipefail
source "$(dirname "$0")/../../support/desktop_session.sh"
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
start_window_manager_and_tray || { echo "with_tray: no notification area" >&2; exit 1; }
"$@"
