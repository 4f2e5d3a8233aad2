#!/usr/bin/env bash
# Installs the test peers of the cloud backends (the emulators and the store's interface definitions)
# from npm into a folder of the build: build/peers by default. Quiet when the lock file is unchanged.
set -euo pipefail
# Google's document store emulator (a Debian package of Google's repository, run by Java 17 or later):
# the cloud suites run on it with firestore.rules loaded. Said first, whatever npm does next.
emulator=/usr/lib/google-cloud-sdk/platform/cloud-firestore-emulator/cloud_firestore_emulator
if ! dpkg-query -W -f='${Status}' google-cloud-cli-firestore-emulator 2>/dev/null | grep -q "install ok installed" || [ ! -x "$emulator" ]; then
  echo "Missing: Google's document store emulator, package google-cloud-cli-firestore-emulator (Google's apt" >&2
  echo "  repository packages.cloud.google.com/apt, suite cloud-sdk); the cloud suites cannot run without it." >&2
fi
if ! command -v java >/dev/null || ! java -version 2>&1 | grep -Eq 'version "(1[7-9]|[2-9][0-9])'; then
  echo "Missing: Java 17 or later (Debian package openjdk-17-jre-headless, scripts/install-deps.sh), which runs" >&2
  echo "  Google's document store emulator." >&2
fi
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
