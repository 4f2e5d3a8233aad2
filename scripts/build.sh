#!/usr/bin/env bash
# Installs the dependencies and builds everything into build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
started=$SECONDS
"$root/scripts/install-deps.sh"
# Ninja, not Make: with Make, Qt's type registration step touches its output on every build
# and every QML file is compiled again.
if [ -f "$root/build/CMakeCache.txt" ] && ! grep -q "^CMAKE_GENERATOR:INTERNAL=Ninja$" "$root/build/CMakeCache.txt"; then
  rm -rf "$root/build"
fi
"$root/scripts/install-peers.sh" "$root/build/peers"
echo "install: $((SECONDS - started)) s"
started=$SECONDS
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)"
echo "build: $((SECONDS - started)) s"
