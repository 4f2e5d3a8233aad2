#!/bin/sh
# Runs a test program on a private session bus with a real notification daemon (dunst under Xvfb).
# Usage: with_notification_daemon.sh PROGRAM [ARGS...]
set -eu
if [ -z "${ZELVO_PRIVATE_BUS:-}" ]; then
  export ZELVO_PRIVATE_BUS=1
  exec dbus-run-session -- xvfb-run -a "$0" "$@"
fi
config="$(mktemp)"
printf '[global]\n' > "$config"
dunst -config "$config" >/dev/null 2>&1 &
daemon=$!
trap 'kill "$daemon" 2>/dev/null; rm -f "$config"' EXIT
# Wait until the daemon owns the notification service.
i=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q true; do
  i=$((i + 1))
  [ "$i" -lt 100 ] || { echo "notification daemon did not start" >&2; exit 1; }
  sleep 0.1
done
"$@"
