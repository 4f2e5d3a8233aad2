#!/usr/bin/env bash
# Installs the test peers of the cloud backends (the emulators and the store's interface definitions)
# from npm into a folder of the build: build/peers by default. Quiet when the lock file is unchanged.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="${1:-$root/build/peers}"
mkdir -p "$dest"
# The project's functions, as the functions emulator loads them (functions/node_modules).
functions="$root/functions"
if ! cmp -s "$functions/package-lock.json" "$functions/node_modules/.installed-lock.json"; then
  (cd "$functions" && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock.json)
fi
if [ -d "$dest/node_modules" ] && cmp -s "$root/tools/peers/package-lock.json" "$dest/package-lock.json"; then
  exit 0
fi
cp "$root/tools/peers/package.json" "$root/tools/peers/package-lock.json" "$dest/"
# Optional packages left out: the only one with native code (a regular-expression engine the
# emulators fall back from) would be compiled from source, minutes on a small machine.
(cd "$dest" && npm ci --omit=optional --no-audit --no-fund --loglevel=error)
