#!/usr/bin/env bash
# Runs a command on an X server of its own (xcb + Mesa, as a person's desktop draws), so that what a
# test grabs from a window is what a person sees: the offscreen platform's software scene graph
# leaves out Material's raised items. The server takes the first free display itself (-displayfd),
# so that several of these run side by side.
# Usage: with_xvfb.sh <command> [arguments…]
set -euo pipefail
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
