#!/usr/bin/env bash
# new_over_large_store.sh KESTROVA_CLI STORE_GENERATOR N M [DELETED_PERCENT]
#
# The cost of a run that adds new articles, over an empty store and over a large one: serves
# feeds 1..N (50 items each, all new to both stores) with ../shared/bench/feedserver.py, writes
# a store of N feeds × 0 and × M stored articles with store_generator, and runs
# `kestrova-cli update` once over each under /usr/bin/time. Prints processor time (user+sys),
# peak memory and the bytes read and written by each run, and the ratio of the two runs'
# processor times. BENCH_DIR overrides where feedserver.py is found.
set -euo pipefail

[[ $# -ge 4 ]] || { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
CLI=$(realpath "$1") GENERATOR=$(realpath "$2") N=$3 M=$4 DELETED=${5:-10}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BENCH_DIR=${BENCH_DIR:-$HERE/../../shared/bench}
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-large.XXXXXX")
SERVER_PID=
cleanup() {
    [[ -n $SERVER_PID ]] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
python3 "$BENCH_DIR/feedserver.py" --port 0 --port-file "$WORK/port" --prewarm "$N" \
    --cache-feeds "$N" --max-seconds 1800 >/dev/null 2>"$WORK/server.log" &
SERVER_PID=$!
for _ in $(seq 1 600); do [[ -s $WORK/port ]] && break; sleep 0.1; done
BASE="http://127.0.0.1:$(head -n1 "$WORK/port")"
mkdir -p "$WORK/runtime"

run() {  # run NAME STORED
    "$GENERATOR" "$WORK/$1" "$BASE" "$N" "$2" "$DELETED" >&2
    sync
    XDG_RUNTIME_DIR="$WORK/runtime" /usr/bin/time -f '%U %S %M %I %O' -o "$WORK/time.txt" \
        "$CLI" --data-dir "$WORK/$1" update >"$WORK/cli.out" 2>"$WORK/cli.err" || true
    read -r U S MAXRSS IN OUT <"$WORK/time.txt"
    CPU=$(awk -v u="$U" -v s="$S" 'BEGIN { printf "%.2f", u + s }')
    echo "$1: $N feeds x $2 stored, cpu_s=$CPU maxrss_kb=$MAXRSS read_blocks=$IN written_blocks=$OUT summary=\"$(tail -n1 "$WORK/cli.out")\""
    rm -rf "${WORK:?}/$1"
    echo "$CPU" >"$WORK/$1.cpu"
}
run empty 0
run large "$M"
awk -v a="$(cat "$WORK/empty.cpu")" -v b="$(cat "$WORK/large.cpu")" \
    'BEGIN { printf "ratio large/empty processor time = %.2f\n", b / a }'
