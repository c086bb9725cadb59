#!/usr/bin/env bash
# update_vs_peer.sh KESTROVA_CLI N LATENCY_MS THREADS
#
# Runs `kestrova-cli update` over feeds 1..N served by ../shared/bench/feedserver.py with the
# given latency, twice against the same data directory (the second pass is answered with 304s),
# then the peer reader through ../shared/bench/newsboat_bench.sh with THREADS threads on the
# same kind of server, and prints both wall times, peak memory and the ratio.
# BENCH_DIR overrides where feedserver.py and newsboat_bench.sh are found.
set -euo pipefail

[[ $# -eq 4 ]] || { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
CLI=$(realpath "$1") N=$2 LAT=$3 THREADS=$4
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BENCH_DIR=${BENCH_DIR:-$HERE/../../shared/bench}
[[ -r $BENCH_DIR/feedserver.py ]] || { echo "no feedserver.py in $BENCH_DIR" >&2; exit 2; }

unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-peer.XXXXXX")
SERVER_PID=
cleanup() {
    [[ -n $SERVER_PID ]] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

python3 "$BENCH_DIR/feedserver.py" --port 0 --port-file "$WORK/port" --latency-ms "$LAT" \
    --prewarm "$N" --max-seconds 900 >/dev/null 2>"$WORK/server.log" &
SERVER_PID=$!
for _ in $(seq 1 600); do [[ -s $WORK/port ]] && break; sleep 0.1; done
PORT=$(head -n1 "$WORK/port")

mkdir -p "$WORK/data" "$WORK/runtime"
{
    printf '<Kestrova><GroupList><Group1><Name>Bench</Name><Expanded>true</Expanded>'
    for ((i = 1; i <= N; i++)); do
        printf '<FeedList Link="http://127.0.0.1:%s/feed/%d.xml" Desc="Feed %d" LastCheck="" Unread="0" ID="%d"/>' \
            "$PORT" "$i" "$i" "$i"
    done
    printf '</Group1></GroupList><Settings Schedule="false"/></Kestrova>\n'
} >"$WORK/data/Kestrova.config"

run_cli() {  # prints "wall_s maxrss_kb"
    local t0 t1 ms
    t0=$(date +%s%N)
    XDG_RUNTIME_DIR="$WORK/runtime" /usr/bin/time -f '%M' -o "$WORK/time.txt" \
        "$CLI" --data-dir "$WORK/data" update >"$WORK/cli.out" 2>"$WORK/cli.err"
    t1=$(date +%s%N)
    ms=$(((t1 - t0) / 1000000))
    printf '%d.%03d %s\n' $((ms / 1000)) $((ms % 1000)) "$(tail -n1 "$WORK/time.txt")"
}

read -r K1 M1 < <(run_cli)
echo "kestrova feeds=$N latency_ms=$LAT wall_s=$K1 maxrss_kb=$M1 summary=\"$(tail -n1 "$WORK/cli.out")\""
read -r K2 M2 < <(run_cli)
echo "kestrova feeds=$N latency_ms=$LAT pass=2 wall_s=$K2 maxrss_kb=$M2 summary=\"$(tail -n1 "$WORK/cli.out")\""

PEER=$("$BENCH_DIR/newsboat_bench.sh" "$N" "$LAT" "$THREADS" 2>"$WORK/peer.err" | head -n1)
echo "$PEER"
P=$(sed -n 's/.*wall_s=\([0-9.]*\).*/\1/p' <<<"$PEER")
awk -v k="$K1" -v p="$P" -v t="$THREADS" \
    'BEGIN { printf "ratio kestrova/peer(%d threads) = %.2f\n", t, k / p }'
