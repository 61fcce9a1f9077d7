#!/usr/bin/env bash
# Runs a test program on the xcb platform in an X server of its own: Xvfb picks a free display
# number and tells it through -displayfd, so that tests running side by side never share a
# display, and none is taken from the user's desktop. Exits with 77 (skipped) without Xvfb.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed: the test is skipped"
    exit 77
fi
dir="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
display="$(head -n 1 "$dir/display")"
if [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
