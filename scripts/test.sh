#!/usr/bin/env bash
# Installs, builds and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh"
cd "$root/build"
started=$SECONDS
status=0
ctest --output-on-failure -j"$(nproc)" || status=$?
echo "tests: $((SECONDS - started)) s"
exit $status
