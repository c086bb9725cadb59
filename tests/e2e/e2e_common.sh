# Shared by the end-to-end scripts: a private session (data, settings, runtime directory) and
# helpers to wait for the program's window. Source it with the program path as $1.
set -euo pipefail

program="$1"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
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
