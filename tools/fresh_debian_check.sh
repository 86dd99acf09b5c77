#!/usr/bin/env bash
# Runs the README's two commands in a fresh minimal Debian 12 root, as a new
# user meets them: the root holds only what mmdebstrap's minbase variant
# brings, and the project arrives as a plain copy of the committed tree (no
# build, no node_modules, no .tools). The test command runs first, then the
# demo; each one's time and last lines are printed, and everything it printed
# is kept in <work>/test.log and <work>/run.log.
#
# The root becomes the root of a mount namespace of its own (pivot_root, not
# chroot): the kernel refuses user namespaces to a chrooted process, and the
# tests' own namespaces and the pages' sandbox need them, as on a machine.
#
# Usage (as root, on a machine that reaches the Debian archive and the npm
# registry): tools/fresh_debian_check.sh [work folder, default /var/tmp/tovaru-fresh]
# Not part of the test command: it takes about as long as a cold CI run.
set -euo pipefail
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${1:-/var/tmp/tovaru-fresh}
new_root=$work/root

if [ "$(id -u)" != 0 ]; then
  echo "fresh_debian_check: run as root (mmdebstrap and the new root's mounts need it)" >&2
  exit 1
fi
command -v mmdebstrap >/dev/null || apt-get install -y mmdebstrap >/dev/null

rm -rf "$work"
mkdir -p "$work"
echo "fresh_debian_check: making a minimal Debian 12 root in $new_root"
mmdebstrap --variant=minbase --quiet bookworm "$new_root" http://deb.debian.org/debian

# The project as committed, without anything built or fetched.
mkdir -p "$new_root/root/tovaru-desktop"
git -C "$root_dir" archive HEAD | tar -x -C "$new_root/root/tovaru-desktop"

cp /etc/resolv.conf "$new_root/etc/resolv.conf"
# A machine's own certificate authorities (a proxy's, say) belong to the
# machine, not to what the project installs: they come along, and Debian's
# ca-certificates takes them in when the set-up installs it. Node.js reads
# them through NODE_EXTRA_CA_CERTS where the machine sets that.
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
  mkdir -p "$new_root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$new_root/usr/local/share/ca-certificates/"
fi

# Runs a command in the new root, in a mount and PID namespace of its own
# whose root it is; every mount goes with the namespace when it ends.
in_root() {
  unshare --mount --pid --fork --propagation private \
    env NEW_ROOT="$new_root" COMMAND="$1" EXTRA_CA="${NODE_EXTRA_CA_CERTS:-}" bash -euc '
      mount --bind "$NEW_ROOT" "$NEW_ROOT"
      cd "$NEW_ROOT"
      mount -t proc proc proc
      mount --rbind /sys sys
      mount --rbind /dev dev
      mount -t tmpfs tmpfs dev/shm
      mount -t tmpfs tmpfs tmp
      mount -t tmpfs tmpfs run
      mkdir -p old-root
      pivot_root . old-root
      umount -l /old-root
      rmdir /old-root
      cd /root/tovaru-desktop
      exec env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
        ${EXTRA_CA:+NODE_EXTRA_CA_CERTS=$EXTRA_CA} bash -c "$COMMAND"'
}

for command in test run; do
  echo "fresh_debian_check: scripts/$command.sh"
  started=$(date +%s)
  status=0
  in_root "scripts/$command.sh" >"$work/$command.log" 2>&1 || status=$?
  echo "  exit status $status after $(($(date +%s) - started)) s; its last lines:"
  tail -n 5 "$work/$command.log" | sed 's/^/    /'
done
