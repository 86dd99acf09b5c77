#!/usr/bin/env bash
# Starts headless sway for the Wayland run (sourced by inside.sh). sway will
# not run as root, nor as anyone who could become root again, so it runs with
# a runtime folder of its own as an unprivileged uid; the app and the tools
# reach it through absolute socket paths. Exports WAYLAND_DISPLAY and
# SWAYSOCK, and unsets DISPLAY.
#
# Started by root, the namespace maps every uid and sway runs as nobody
# (65534). Started by a user, the namespace maps only that user (as root), so
# sway gets a user namespace of its own inside it in which the same user is
# nobody: still the same process tree and pids for the tests, and the files it
# makes are the user's.
sway_dir=$work/sway
mkdir -p "$sway_dir/runtime"
chmod 700 "$sway_dir/runtime"
# Whether uid 65534 exists in this namespace (a range of /proc/self/uid_map).
nobody_is_mapped() {
    awk '$1 <= 65534 && 65534 < $1 + $3 { found = 1 } END { exit !found }' /proc/self/uid_map
}
if nobody_is_mapped; then
    chown 65534:65534 "$sway_dir/runtime"
    as_unprivileged=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    as_unprivileged=(unshare --map-user=65534 --map-group=65534)
fi
cat > "$sway_dir/config" <<'CONFIG'
xwayland disable
output HEADLESS-1 resolution 1920x1080 position 0 0
# The default only marks an activated window urgent; a desktop focuses it.
focus_on_window_activation focus
# Tiled windows take the size of their tile and report themselves
# maximised; floating ones keep the size the app asks for.
for_window [app_id="io.quendo.tovaru"] floating enable
CONFIG
chmod 644 "$sway_dir/config"
env -i PATH="$PATH" XDG_RUNTIME_DIR="$sway_dir/runtime" HOME="$sway_dir" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
    "${as_unprivileged[@]}" sway -d -c "$sway_dir/config" \
    >"$work/sway.log" 2>&1 &
for _ in $(seq 100); do
    socket=$(ls "$sway_dir"/runtime/wayland-* 2>/dev/null | grep -v '\.lock$' | head -n1 || true)
    ipc=$(ls "$sway_dir"/runtime/sway-ipc.* 2>/dev/null | head -n1 || true)
    if [ -n "$socket" ] && [ -n "$ipc" ] && SWAYSOCK=$ipc swaymsg -t get_version >/dev/null 2>&1; then
        break
    fi
    sleep 0.1
done
if [ -z "${ipc:-}" ] || ! SWAYSOCK=$ipc swaymsg -t get_version >/dev/null 2>&1; then
    echo "e2e: sway did not start" >&2
    tail -n 30 "$work/sway.log" >&2
    exit 1
fi
export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc
unset DISPLAY
