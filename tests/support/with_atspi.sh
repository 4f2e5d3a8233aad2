#!/usr/bin/env bash
# Runs a command on a private session bus with an accessibility bus of its own (AT-SPI, what screen
# readers read), Qt's bridge to it switched on as a screen reader would switch it on.
# Usage: with_atspi.sh <command> [arguments…]
set -euo pipefail
if [ -z "${ZELVO_ATSPI_BUS:-}" ]; then
  exec env ZELVO_ATSPI_BUS=1 dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit\|Activating service\|Successfully activated\|SpiRegistry daemon' >&2)
fi
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "at-spi2-core is not installed (scripts/install-deps.sh)" >&2; exit 1; }
# The bus launcher is started by the session bus the first time it is asked for the address.
ready=""
for _ in $(seq 50); do
  if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    ready=1
    break
  fi
  sleep 0.1
done
[ -n "$ready" ] || { echo "the accessibility bus did not start" >&2; exit 1; }
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
