#!/usr/bin/env bash
# Installs the test peers of the cloud backends (the emulators and the store's interface definitions)
# from npm into a folder of the build: build/peers by default. Quiet when the lock file is unchanged.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="${1:-$root/build/peers}"
mkdir -p "$dest"
if [ -d "$dest/node_modules" ] && cmp -s "$root/tools/peers/package-lock.json" "$dest/package-lock.json"; then
  exit 0
fi
cp "$root/tools/peers/package.json" "$root/tools/peers/package-lock.json" "$dest/"
(cd "$dest" && npm ci --no-audit --no-fund --loglevel=error)
