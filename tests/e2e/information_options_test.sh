#!/usr/bin/env bash
# --help and --version of both programs answer and end without any display.
set -euo pipefail
program=$1
cli="$(dirname "$program")/kestrova-cli"
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in "$program" "$cli"; do
    name=$(basename "$tool")
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 10 "$tool" --version) ||
        fail "$name --version failed"
    [[ "$out" =~ ^$name\ [0-9]+(\.[0-9]+)+$ ]] || fail "$name --version printed: $out"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 10 "$tool" --help) ||
        fail "$name --help failed"
    grep -q "^usage: $name .*--data-dir DIR" <<<"$out" || fail "$name --help printed: $out"
    grep -q -- "--version" <<<"$out" || fail "$name --help does not name --version"
done
echo "1 passed, 0 failed"
