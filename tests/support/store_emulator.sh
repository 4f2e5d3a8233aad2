#!/usr/bin/env bash
# Starts or stops a document store emulator of a test run.
#   store_emulator.sh start <run dir> <node_modules> [queries file]   npm's emulator, which records every
#                                                    query it is asked in the file (it evaluates no rules)
#   store_emulator.sh start-rules <run dir> <rules file> [port] [functions host:port]
#                                                    Google's emulator with the rules loaded, on a free
#                                                    loopback port (or that one); its triggers call the
#                                                    functions emulator at that address
#   store_emulator.sh stop <run dir>
# Both wait until the emulator listens and write "127.0.0.1:<port>" to <run dir>/address.
set -euo pipefail
action="$1"
dir="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
google_launcher="${ZELVO_FIRESTORE_EMULATOR:-/usr/lib/google-cloud-sdk/platform/cloud-firestore-emulator/cloud_firestore_emulator}"

wait_for_address() {
  for _ in $(seq 1 600); do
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
}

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
  wait_for_address
  ;;
start-rules)
  rules="$(realpath "$3")"
  port="${4:-}"
  functions="${5:-}"
  if [ ! -x "$google_launcher" ]; then
    echo "Google's document store emulator is not installed ($google_launcher): install the Debian package google-cloud-cli-firestore-emulator (scripts/install-deps.sh)" >&2
    exit 1
  fi
  if ! command -v java >/dev/null; then
    echo "Google's document store emulator needs Java 17 or later: install openjdk-17-jre-headless (scripts/install-deps.sh)" >&2
    exit 1
  fi
  "$0" stop "$dir" || true
  mkdir -p "$dir"
  rm -f "$dir/address"
  if [ -z "$port" ]; then
    port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  fi
  # Its own process group, so that stopping it stops the Java process under the launcher too.
  # A small heap and one compiler thread: several run at once on a loaded machine.
  (JAVA="java -Xmx512m -XX:+UseSerialGC -XX:TieredStopAtLevel=1" exec setsid "$google_launcher" start \
     --host=127.0.0.1 --port="$port" --rules="$rules" ${functions:+--functions_emulator="$functions"} </dev/null >"$dir/emulator.log" 2>&1) &
  echo $! >"$dir/pid"
  for _ in $(seq 1 600); do
    if grep -q 'Dev App Server is now running' "$dir/emulator.log"; then
      echo "127.0.0.1:$port" >"$dir/address.part"
      mv "$dir/address.part" "$dir/address"
      break
    fi
    kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
    sleep 0.1
  done
  wait_for_address
  ;;
stop)
  if [ -f "$dir/pid" ]; then
    pid="$(cat "$dir/pid")"
    kill -TERM -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/pid" "$dir/address"
  fi
  ;;
esac
