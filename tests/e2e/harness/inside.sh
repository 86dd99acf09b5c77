#!/usr/bin/env bash
# First process of the private namespace: loopback network with the fake
# hosts, the test CA trusted system-wide, a display, then a private session
# bus (session.sh) in which the command runs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$TOVARU_E2E_WORK

ip link set lo up
# GLib's resolver asks getaddrinfo with AI_ADDRCONFIG, which finds nothing for
# a host that has only loopback addresses; one documentation-range address on
# lo (reachable nowhere) is enough.
ip addr add 192.0.2.1/32 dev lo

cat > "$work/hosts" <<HOSTS
127.0.0.1 localhost
127.0.0.1 tovaru.test
127.0.0.1 embed.figma.com
127.0.0.1 www.figma.com
127.0.0.1 other.test
::1 localhost
HOSTS
mount --bind "$work/hosts" /etc/hosts

"$here/make_certs.sh" "$work/pki"
system_bundle=/etc/ssl/certs/ca-certificates.crt
cat "$system_bundle" "$work/pki/ca.pem" > "$work/ca-bundle.crt"
mount --bind "$work/ca-bundle.crt" "$system_bundle"
export NODE_EXTRA_CA_CERTS=$work/pki/ca.pem

if [ "${TOVARU_E2E_DISPLAY:-}" = sway ]; then
    # shellcheck source=sway.sh
    . "$here/sway.sh"
elif [ "${TOVARU_E2E_DISPLAY:-}" != host ]; then
    # The X11 run never strays onto the Wayland session it was started from.
    unset WAYLAND_DISPLAY
    # The app's sandboxed web processes have a network of their own and reach
    # the X server only through its socket in /tmp/.X11-unix, as on a
    # desktop. That folder is a private one here, so display numbers are our
    # own and nothing is left in /tmp (the mount point is made once if the
    # machine has no X server).
    [ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
    mount -t tmpfs -o mode=1777 tovaru-e2e-x11 /tmp/.X11-unix
    export DISPLAY=:${TOVARU_E2E_DISPLAY_NUMBER:-77}
    Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp -nolock \
        >"$work/xvfb.log" 2>&1 &
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdpyinfo >/dev/null 2>&1 || { echo "e2e: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
fi

# The bus daemon's own chatter goes to a log, not into the test report.
# (It hands its address over on another descriptor, so stdout can go too.)
printf '#!/bin/sh\nexec dbus-daemon "$@" >>%s/dbus.log 2>&1\n' "$work" > "$work/dbus-daemon"
chmod +x "$work/dbus-daemon"
# The bus's own runtime folder, where the accessibility bus it starts puts
# its socket: without one that socket would be ~/.cache/at-spi/bus_<display>,
# shared with every other run on the machine that uses the same display number.
export XDG_RUNTIME_DIR=$work/session-runtime
install -d -m 700 "$XDG_RUNTIME_DIR"
# dbus-run-session, as the namespace's first process, reaps orphans and says
# so on stderr; session.sh takes the real stderr back from fd 3.
exec 3>&2
exec dbus-run-session --dbus-daemon="$work/dbus-daemon" -- bash "$here/session.sh" "$@" 2>>"$work/dbus.log"
