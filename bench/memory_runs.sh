#!/usr/bin/env bash
# memory_runs.sh MEMORY_RUNS_BENCH N RUNS [feedserver args...]
#
# Serves feeds 1..N with ../shared/bench/feedserver.py (--no-conditional unless other server
# arguments are given) and runs memory_runs_bench over them RUNS times in one process: the
# resident memory after each run shows whether repeated updates (as in the window) grow.
# BENCH_DIR overrides where feedserver.py is found.
set -euo pipefail

[[ $# -ge 3 ]] || { sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
BENCH=$(realpath "$1") N=$2 RUNS=$3
shift 3
SERVER_ARGS=("$@")
[[ ${#SERVER_ARGS[@]} -gt 0 ]] || SERVER_ARGS=(--no-conditional)
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BENCH_DIR=${BENCH_DIR:-$HERE/../../shared/bench}
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-memory.XXXXXX")
SERVER_PID=
cleanup() {
    [[ -n $SERVER_PID ]] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
python3 "$BENCH_DIR/feedserver.py" --port 0 --port-file "$WORK/port" --prewarm "$N" \
    --cache-feeds "$N" --max-seconds 1800 "${SERVER_ARGS[@]}" >/dev/null 2>"$WORK/server.log" &
SERVER_PID=$!
for _ in $(seq 1 600); do [[ -s $WORK/port ]] && break; sleep 0.1; done
"$BENCH" "http://127.0.0.1:$(head -n1 "$WORK/port")" "$N" "$RUNS"
