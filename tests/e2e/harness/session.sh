#!/usr/bin/env bash
# Inside the private session bus: the desktop stand-in and the fake service
# start, then the command runs; its exit status is ours.
set -euo pipefail
exec 2>&3 3>&-
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$TOVARU_E2E_WORK
tools=$TOVARU_E2E_BUILD/e2e-tools

export TOVARU_E2E_BUS_LOG=$work/bus-events.jsonl
export TOVARU_E2E_CONTROL=http://127.0.0.1:8099
export TOVARU_E2E_BIN=${TOVARU_E2E_BIN:-$TOVARU_E2E_BUILD/tovaru-desktop}
export TOVARU_E2E_TOOLS=$tools
: > "$TOVARU_E2E_BUS_LOG"

# The services the bus starts on demand (the settings portal and its GTK back
# end, dconf, the accessibility bus) keep their settings and sockets in the
# private world, never in the real home: the tests' `gsettings` and the
# portal then share one settings store, empty at the start (no dark
# preference, animations on). TOVARU_E2E_DESKTOP_ENV is the same for a tool.
desktop=$work/desktop
mkdir -p "$desktop/config" "$desktop/data" "$desktop/cache"
install -d -m 700 "$desktop/runtime"
export TOVARU_E2E_DESKTOP_ENV="XDG_CONFIG_HOME=$desktop/config XDG_DATA_HOME=$desktop/data \
XDG_CACHE_HOME=$desktop/cache XDG_RUNTIME_DIR=$desktop/runtime"
# shellcheck disable=SC2086
dbus-update-activation-environment $TOVARU_E2E_DESKTOP_ENV

"$tools/desktop_bus_recorder" "$TOVARU_E2E_BUS_LOG" 2>"$work/bus-recorder.log" &
node "$here/../fake-service/server.mjs" --pki "$work/pki" >"$work/service.log" 2>&1 &

# Whether the control API answers (no curl on a bare Debian; bash can ask).
service_ready() {
    { exec 4<>/dev/tcp/127.0.0.1/8099 && printf 'GET /status HTTP/1.0\r\n\r\n' >&4 &&
        head -c 12 <&4 | grep -q ' 200'; } 2>/dev/null
    local ready=$?
    exec 4>&- 2>/dev/null
    return $ready
}

for _ in $(seq 100); do
    if service_ready && [ "$(grep -c '"ready"' "$TOVARU_E2E_BUS_LOG")" -ge 3 ]; then
        break
    fi
    sleep 0.1
done
service_ready || {
    echo "e2e: the fake service did not start" >&2; cat "$work/service.log" >&2; exit 1; }

cd "$TOVARU_E2E_ROOT"
"$@"
