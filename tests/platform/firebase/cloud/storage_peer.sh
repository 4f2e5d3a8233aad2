#!/usr/bin/env bash
# Starts or stops the file store's test peer (storage_peer.js) for the tests that need it.
#   storage_peer.sh start <peers folder> <state folder>   writes <state folder>/host ("127.0.0.1:<port>")
#   storage_peer.sh stop <state folder>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
case "${1:-}" in
start)
  peers="$2" state="$3"
  tools="$peers/node_modules/firebase-tools"
  if [ ! -d "$tools" ]; then
    echo "firebase-tools is not installed in $peers: run scripts/install-peers.sh" >&2
    exit 1
  fi
  "$0" stop "$state" || true
  rm -rf "$state"
  mkdir -p "$state/tmp" "$state/home"
  # The emulator keeps its blobs under the temporary folder: one of its own per build.
  TMPDIR="$state/tmp" HOME="$state/home" setsid node "$here/storage_peer.js" "$tools" "$state/host" \
    >"$state/log" 2>&1 </dev/null &
  echo $! >"$state/pid"
  for _ in $(seq 1 240); do
    if [ -s "$state/host" ]; then
      echo "storage peer at $(cat "$state/host")"
      exit 0
    fi
    if ! kill -0 "$(cat "$state/pid")" 2>/dev/null; then
      cat "$state/log" >&2
      exit 1
    fi
    sleep 0.25
  done
  echo "the storage peer did not start" >&2
  cat "$state/log" >&2
  exit 1
  ;;
stop)
  state="$2"
  if [ -f "$state/pid" ]; then
    kill "$(cat "$state/pid")" 2>/dev/null || true
    rm -f "$state/pid" "$state/host"
  fi
  ;;
*)
  echo "usage: storage_peer.sh start <peers folder> <state folder> | stop <state folder>" >&2
  exit 2
  ;;
esac
