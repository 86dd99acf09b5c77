#!/usr/bin/env bash
# Runs the README's two commands in a fresh minimal Debian 12 root, as a new
# user meets them: the root holds only what mmdebstrap's minbase variant
# brings, and the project arrives as a plain copy of the committed tree (no
# build, no node_modules, no .tools). The test command runs first, then the
# demo; each one's time and last lines are printed, and everything it printed
# is kept in <work>/test.log and <work>/run.log.
#
# Usage (as root, on a machine that reaches the Debian archive and the npm
# registry): tools/fresh_debian_check.sh [work folder, default /var/tmp/tovaru-fresh]
# Not part of the test command: it takes about as long as a cold CI run.
set -euo pipefail
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${1:-/var/tmp/tovaru-fresh}
chroot_dir=$work/root

if [ "$(id -u)" != 0 ]; then
  echo "fresh_debian_check: run as root (mmdebstrap and chroot need it)" >&2
  exit 1
fi
command -v mmdebstrap >/dev/null || apt-get install -y mmdebstrap >/dev/null

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
bind() {
  mkdir -p "$chroot_dir$2"
  mount "${@:3}" "$1" "$chroot_dir$2"
  mounted+=("$chroot_dir$2")
}

rm -rf "$work"
mkdir -p "$work"
echo "fresh_debian_check: making a minimal Debian 12 root in $chroot_dir"
mmdebstrap --variant=minbase --quiet bookworm "$chroot_dir" http://deb.debian.org/debian

# The project as committed, without anything built or fetched.
mkdir -p "$chroot_dir/root/tovaru-desktop"
git -C "$root_dir" archive HEAD | tar -x -C "$chroot_dir/root/tovaru-desktop"

cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
# A machine's own certificate authorities (a proxy's, say) belong to the
# machine, not to what the project installs: they come along, and Debian's
# ca-certificates takes them in when the set-up installs it. Node.js reads
# them through NODE_EXTRA_CA_CERTS where the machine sets that.
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
  mkdir -p "$chroot_dir/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$chroot_dir/usr/local/share/ca-certificates/"
fi
bind /proc /proc --rbind
bind /sys /sys --rbind
bind /dev /dev --rbind
bind tmpfs /dev/shm -t tmpfs
bind tmpfs /tmp -t tmpfs
bind tmpfs /run -t tmpfs

in_root() {
  chroot "$chroot_dir" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=dumb ${NODE_EXTRA_CA_CERTS:+NODE_EXTRA_CA_CERTS=$NODE_EXTRA_CA_CERTS} \
    bash -c "cd /root/tovaru-desktop && $1"
}

for command in test run; do
  echo "fresh_debian_check: scripts/$command.sh"
  started=$(date +%s)
  status=0
  in_root "scripts/$command.sh" >"$work/$command.log" 2>&1 || status=$?
  echo "  exit status $status after $(($(date +%s) - started)) s; its last lines:"
  tail -n 5 "$work/$command.log" | sed 's/^/    /'
done
