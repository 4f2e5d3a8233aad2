#!/usr/bin/env bash
# Stops what start_emulators.sh started in <dir>: each process group by the id it wrote.
dir="$1"
for name in emulators firestore; do
  pidfile="$dir/$name.pid"
  [ -f "$pidfile" ] || continue
  pid="$(cat "$pidfile")"
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null
  fi
  rm -f "$pidfile"
done
"$(dirname "${BASH_SOURCE[0]}")/../support/store_emulator.sh" stop "$dir/firestore"
rm -f "$dir/hosts.env" "$dir/store_address" "$dir/accounts_address"
exit 0
