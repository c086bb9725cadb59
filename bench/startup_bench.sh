#!/usr/bin/env bash
# Time from starting the program to its window on screen, with 50 groups of 20 feeds.
# Prints each run and the median. Run on a virtual X server: scripts/with-xvfb bench/startup_bench.sh build/kestrova
set -euo pipefail
program=$(realpath "$1")
runs=${2:-7}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$work/data"
chmod 700 "$XDG_RUNTIME_DIR"

{
    printf '<Kestrova><GroupList>'
    for g in $(seq 1 50); do
        printf '<Group%d><Name>Group %d</Name><Expanded>true</Expanded>' "$g" "$g"
        for f in $(seq 1 20); do
            printf '<FeedList Link="http://127.0.0.1:9/%d/%d" Desc="Feed %d" LastCheck="" Unread="%d" ID="%d"/>' \
                "$g" "$f" "$f" "$f" "$f"
        done
        printf '</Group%d>' "$g"
    done
    printf '</GroupList><Settings Schedule="false"/></Kestrova>'
} >"$work/data/Kestrova.config"

openbox >/dev/null 2>&1 &
sleep 1
times=()
for run in $(seq "$runs"); do
    start=$(date +%s%N)
    "$program" --data-dir "$work/data" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name '^Kestrova' >/dev/null 2>&1; do sleep 0.01; done
    elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
    times+=("$elapsed")
    echo "run $run: ${elapsed} ms"
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "median start-up to window shown: ${median} ms (50 groups x 20 feeds)"
