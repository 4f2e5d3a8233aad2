#!/usr/bin/env bash
# Starts the accounts and functions emulators and Google's document store emulator (with firestore.rules
# loaded; the functions write to it) on free ports of 127.0.0.1, waits until they serve, and writes their
# addresses to <dir>/hosts.env (and the store's and the accounts' to <dir>/store_address and
# <dir>/accounts_address).
# Usage: start_emulators.sh <dir> <peers dir> <functions dir> <project>
set -euo pipefail
mkdir -p "$1"
dir="$(realpath "$1")"; peers="$(realpath "$2")"; functions="$(realpath "$3")"; project="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ ! -x "$peers/node_modules/.bin/firebase" ] || [ ! -d "$functions/node_modules" ]; then
  echo "The emulators are not installed: run scripts/install-peers.sh" >&2
  exit 1
fi
"$here/stop_emulators.sh" "$dir" || true
mkdir -p "$dir"
rm -f "$dir/hosts.env" "$dir"/*.log

# Free ports, held together so that no two are the same, then let go for the emulators.
# The chat port is the tests' own chat server, which the functions send the assistant's requests to.
read -r auth_port functions_port hub_port logging_port chat_port < <(node -e '
  const net = require("net");
  const servers = [0, 1, 2, 3, 4].map(() => net.createServer());
  Promise.all(servers.map((s) => new Promise((r) => s.listen(0, "127.0.0.1", () => r(s.address().port)))))
    .then((ports) => { console.log(ports.join(" ")); servers.forEach((s) => s.close()); });')

# Google's document store emulator with the project's rules loaded, its triggers sent to the functions
# emulator; the tests reach it past the rules through a small side door of their own (firestore_peer.js),
# as the project's owner.
"$here/../support/store_emulator.sh" start-rules "$dir/firestore" "$here/../../firestore.rules" "" \
  "127.0.0.1:$functions_port" > /dev/null
firestore_port="$(cut -d: -f2 "$dir/firestore/address")"
node "$here/firestore_peer.js" "$peers" "$project" "$firestore_port" > "$dir/firestore.log" 2>&1 &
echo $! > "$dir/firestore.pid"
for _ in $(seq 1 300); do
  grep -q '^grpc=' "$dir/firestore.log" && break
  kill -0 "$(cat "$dir/firestore.pid")" 2>/dev/null || { cat "$dir/firestore.log"; exit 1; }
  sleep 0.1
done
read -r grpc_entry http_entry < <(grep '^grpc=' "$dir/firestore.log")
firestore_http_port="${http_entry#http=}"

# The project's own deploy configuration, on this run's ports.
node -e '
  const fs = require("fs"), path = require("path");
  const [source, target, functions, ...ports] = process.argv.slice(1);
  const config = JSON.parse(fs.readFileSync(source, "utf8"));
  const moved = (file) => path.relative(path.dirname(target), path.resolve(path.dirname(source), file));
  config.firestore.rules = moved(config.firestore.rules);
  config.firestore.indexes = moved(config.firestore.indexes);
  config.storage.rules = moved(config.storage.rules);
  config.functions.source = path.relative(path.dirname(target), functions);
  ["auth", "functions", "hub", "logging"].forEach((name, i) => {
    config.emulators[name] = { host: "127.0.0.1", port: Number(ports[i]) };
  });
  fs.writeFileSync(target, JSON.stringify(config, null, 2));' \
  "$here/../../firebase.json" "$dir/firebase.json" "$functions" "$auth_port" "$functions_port" "$hub_port" "$logging_port"

# The functions reach the document store through the address the admin library reads.
(cd "$dir" && XDG_CONFIG_HOME="$dir/config" NO_UPDATE_NOTIFIER=1 \
   FIRESTORE_EMULATOR_HOST="127.0.0.1:$firestore_port" OPENAI_ENDPOINT="http://127.0.0.1:$chat_port" \
   exec setsid "$peers/node_modules/.bin/firebase" emulators:start --only auth,functions \
   --project "$project" > "$dir/emulators.log" 2>&1) &
echo $! > "$dir/emulators.pid"

for _ in $(seq 1 1200); do
  if grep -q 'All emulators ready' "$dir/emulators.log" && grep -q 'http function initialized' "$dir/emulators.log"; then
    # The functions emulator registers document triggers only with a store emulator it started itself:
    # this one is told of them here.
    node "$here/store_triggers.js" "127.0.0.1:$functions_port" "127.0.0.1:$firestore_port" "$project" \
      >> "$dir/emulators.log" 2>&1 || { cat "$dir/emulators.log"; exit 1; }
    cat > "$dir/hosts.env" <<ENV
FIREBASE_AUTH_EMULATOR_HOST=127.0.0.1:$auth_port
FIREBASE_FUNCTIONS_EMULATOR_HOST=127.0.0.1:$functions_port
FIRESTORE_EMULATOR_HOST=127.0.0.1:$firestore_port
ZELVO_TEST_FIRESTORE_HTTP=127.0.0.1:$firestore_http_port
ZELVO_TEST_CHAT_PORT=$chat_port
ENV
    # The same addresses one per file, for the suites that read a peer's address from a file.
    echo "127.0.0.1:$auth_port" > "$dir/accounts_address"
    cp "$dir/firestore/address" "$dir/store_address"
    exit 0
  fi
  if ! kill -0 "$(cat "$dir/emulators.pid")" 2>/dev/null || grep -q 'Failed to load function' "$dir/emulators.log"; then
    cat "$dir/emulators.log"
    exit 1
  fi
  sleep 0.1
done
echo "The emulators did not start in time" >&2
cat "$dir/emulators.log"
exit 1
