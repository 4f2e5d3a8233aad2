#!/usr/bin/env bash
# Starts or stops the document store emulator of a test run.
#   store_emulator.sh start <run dir> <node_modules> [queries file]   waits until it listens (address in
#                                                    <run dir>/address); records its queries in the file
#   store_emulator.sh stop <run dir>
set -euo pipefail
action="$1"
dir="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
case "$action" in
start)
  modules="$3"
  queries="${4:-}"
  if [ ! -d "$modules/@firestore-emulator/server" ]; then
    echo "The emulator is not installed in $modules: run scripts/install-peers.sh" >&2
    exit 1
  fi
  "$0" stop "$dir" || true
  mkdir -p "$dir"
  rm -f "$dir/address"
  # Detached, with no handle on the test's output, so that the test runner does not wait for it.
  setsid node "$here/store_emulator.js" "$modules" "$dir/address" ${queries:+0 "$queries"} </dev/null >"$dir/emulator.log" 2>&1 &
  echo $! >"$dir/pid"
  for _ in $(seq 1 300); do
    if [ -s "$dir/address" ]; then
      echo "store emulator at $(cat "$dir/address")"
      exit 0
    fi
    if ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
      cat "$dir/emulator.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "The store emulator did not start:" >&2
  cat "$dir/emulator.log" >&2
  exit 1
  ;;
stop)
  if [ -f "$dir/pid" ]; then
    pid="$(cat "$dir/pid")"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/pid" "$dir/address"
  fi
  ;;
esac
