#!/usr/bin/env bash
# Installs the dependencies and builds everything into build/; with --sanitize, into build-asan/
# under AddressSanitizer and UBSan.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
options=()
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build-asan"
  options=(-DZELVO_SANITIZE=ON)
fi
started=$SECONDS
"$root/scripts/install-deps.sh"
# Ninja, not Make: with Make, Qt's type registration step touches its output on every build
# and every QML file is compiled again.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^CMAKE_GENERATOR:INTERNAL=Ninja$" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
"$root/scripts/install-peers.sh" "$build/peers"
echo "install: $((SECONDS - started)) s"
started=$SECONDS
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "build: $((SECONDS - started)) s"
