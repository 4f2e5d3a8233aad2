#!/usr/bin/env bash
# Installs, builds and starts the application (under xvfb-run when there is no display).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/zelvo512" "$@"
fi
exec "$root/build/zelvo512" "$@"
