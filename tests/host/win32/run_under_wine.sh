#!/usr/bin/env bash
# Runs the Windows host's tests under Wine on an X server of their own.
# Usage: run_under_wine.sh <folder of the Windows build>
set -uo pipefail
dir="$1"
if [ ! -f "$dir/host_win32_tests.exe" ]; then
  echo "The Windows build is missing in $dir: scripts/install-deps.sh installs mingw-w64, then build again."
  exit 1
fi
if ! command -v wine >/dev/null; then
  echo "SKIP: Wine is not installed (scripts/install-deps.sh installs it)."
  exit 77
fi
export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
if ! timeout 300 xvfb-run -a wine cmd /c exit 0 >/dev/null 2>&1; then
  echo "SKIP: Wine cannot start here."
  exit 77
fi
# The check above leaves a server and desktop bound to its own, smaller X screen for a few
# seconds; the tests must start a fresh one on theirs.
wineserver -w
cd "$dir" && timeout 600 xvfb-run -a -s "-screen 0 2560x1600x24" wine ./host_win32_tests.exe
