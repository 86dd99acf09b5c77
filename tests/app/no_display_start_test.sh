#!/usr/bin/env bash
# The app started with no display at all: it says why it cannot start and
# exits with status 1, not by an abort that desktops would report as a crash.
# Usage: no_display_start_test.sh <tovaru-desktop binary>
set -uo pipefail
binary=$1
home=$(mktemp -d -t tovaru-no-display.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
# A runtime folder without a Wayland socket, and no X display: GTK finds
# no display of any kind.
env -u DISPLAY -u WAYLAND_DISPLAY -u GDK_BACKEND HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
  DBUS_SESSION_BUS_ADDRESS=disabled: timeout 60 "$binary" >"$home/out" 2>"$home/err"
status=$?
expected="Tovaru を起動できませんでした: GTK could not be initialised (no display available)"
failures=0
if [ "$status" -ne 1 ]; then
  echo "FAILED: exit status $status, expected 1"
  failures=1
fi
if [ "$(cat "$home/err")" != "$expected" ]; then
  echo "FAILED: standard error was:"
  sed 's/^/    /' "$home/err"
  failures=1
fi
[ "$failures" -eq 0 ] && echo "exit status 1 and the message, as expected"
[ "$failures" -eq 0 ]
