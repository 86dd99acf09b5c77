#!/usr/bin/env bash
# Runs the README's two commands in a fresh minimal Debian root, as a new user
# meets them: the root holds what mmdebstrap's minbase variant brings plus
# sudo, git and the certificate authorities, and the project arrives as a
# clone of the committed tree (no build, no node_modules, no .tools). The test
# command runs first, then the demo; each one's time and printed summary are
# shown, and everything it printed is kept in <work>/test.log and
# <work>/run.log. With a user, both run as that user (made in the root, with
# passwordless sudo, the project cloned into its home), and the check ends by
# listing what the two commands left in that home outside the clone.
#
# The root becomes the root of a mount namespace of its own (pivot_root, not
# chroot): the kernel refuses user namespaces to a chrooted process, and the
# tests' own namespaces and the pages' sandbox need them, as on a machine.
#
# Usage (as root, on a machine that reaches the Debian archive and the npm
# registry):
#   tools/fresh_debian_check.sh <bookworm|trixie> [--user NAME] [--work DIR]
# DIR defaults to /var/tmp/tovaru-fresh-<release>[-<user>], so that two
# checks can run side by side. Not part of the test command: each run takes
# about as long as a cold CI run.
set -euo pipefail
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  echo "usage: tools/fresh_debian_check.sh <bookworm|trixie> [--user NAME] [--work DIR]" >&2
  exit 2
}
release=${1:-}
case $release in
  bookworm | trixie) shift ;;
  *) usage ;;
esac
user="" work=""
while [ $# -gt 0 ]; do
  case $1 in
    --user) user=${2:?}; shift 2 ;;
    --work) work=${2:?}; shift 2 ;;
    *) usage ;;
  esac
done
# A user name goes into useradd, sudoers and paths: keep it to a plain name.
if [ -n "$user" ] && ! [[ $user =~ ^[a-z_][a-z0-9_-]{0,30}$ ]] || [ "$user" = root ]; then
  echo "fresh_debian_check: '$user' is not a plain user name other than root" >&2
  exit 2
fi
work=${work:-/var/tmp/tovaru-fresh-$release${user:+-$user}}
new_root=$work/root

if [ "$(id -u)" != 0 ]; then
  echo "fresh_debian_check: run as root (mmdebstrap and the new root's mounts need it)" >&2
  exit 1
fi
command -v mmdebstrap >/dev/null || apt-get install -y mmdebstrap >/dev/null

rm -rf "$work"
mkdir -p "$work"
echo "fresh_debian_check: making a minimal Debian root ($release) in $new_root"
mmdebstrap --variant=minbase --quiet --include=sudo,git,ca-certificates \
  "$release" "$new_root" http://deb.debian.org/debian

home=/root
if [ -n "$user" ]; then
  home=/home/$user
  chroot "$new_root" useradd --create-home --shell /bin/bash "$user"
  echo "$user ALL=(ALL) NOPASSWD: ALL" >"$new_root/etc/sudoers.d/$user"
  chmod 440 "$new_root/etc/sudoers.d/$user"
fi
# The project as committed, cloned the way a user gets it.
git clone --quiet --no-hardlinks "$root_dir" "$new_root$home/tovaru-desktop"
git -C "$new_root$home/tovaru-desktop" checkout --quiet --detach "$(git -C "$root_dir" rev-parse HEAD)"
[ -z "$user" ] || chroot "$new_root" chown -R "$user:" "$home"

cp /etc/resolv.conf "$new_root/etc/resolv.conf"
# A machine's own certificate authorities (a proxy's, say) belong to the
# machine, not to what the project installs: they come along, and Debian's
# ca-certificates takes them in.
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
  mkdir -p "$new_root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$new_root/usr/local/share/ca-certificates/"
  chroot "$new_root" update-ca-certificates >/dev/null 2>&1
fi

# Runs a command in the new root, as the user when there is one, in a mount
# and PID namespace of its own whose root it is; every mount goes with the
# namespace when it ends.
in_root() {
  unshare --mount --pid --fork --propagation private \
    env NEW_ROOT="$new_root" COMMAND="$1" RUN_AS="${user:-root}" HOME_DIR="$home" \
    EXTRA_CA="${NODE_EXTRA_CA_CERTS:-}" bash -euc '
      mount --bind "$NEW_ROOT" "$NEW_ROOT"
      cd "$NEW_ROOT"
      mount -t proc proc proc
      mount --rbind /sys sys
      mount --rbind /dev dev
      mount -t tmpfs -o mode=1777 tmpfs dev/shm
      mount -t tmpfs -o mode=1777 tmpfs tmp
      mount -t tmpfs tmpfs run
      mkdir -p old-root
      pivot_root . old-root
      umount -l /old-root
      rmdir /old-root
      cd "$HOME_DIR/tovaru-desktop"
      exec setpriv --reuid="$RUN_AS" --regid="$RUN_AS" --init-groups \
        env -i HOME="$HOME_DIR" USER="$RUN_AS" LOGNAME="$RUN_AS" TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        ${EXTRA_CA:+NODE_EXTRA_CA_CERTS=$EXTRA_CA} bash -c "$COMMAND"'
}

# What the home holds outside the clone: names with sizes, to compare after.
home_listing() {
  (cd "$new_root$home" && find . -path ./tovaru-desktop -prune -o -print | sort)
}
home_listing >"$work/home-before.txt"

echo "fresh_debian_check: Debian $(cat "$new_root/etc/debian_version"), as ${user:-root}"
for command in test run; do
  echo "fresh_debian_check: scripts/$command.sh"
  started=$(date +%s)
  status=0
  in_root "scripts/$command.sh" >"$work/$command.log" 2>&1 || status=$?
  echo "  exit status $status after $(($(date +%s) - started)) s; what it printed last:"
  # The test command's stage lines and summary; the demo's last lines.
  if [ "$command" = test ]; then
    grep -vE '^(Installing|Node\.js for the tests)' "$work/$command.log" | tail -n 40 | sed 's/^/    /'
  else
    tail -n 8 "$work/$command.log" | sed 's/^/    /'
  fi
done

home_listing >"$work/home-after.txt"
echo "fresh_debian_check: what the two commands left in $home outside the clone:"
comm -13 "$work/home-before.txt" "$work/home-after.txt" | sed 's/^/    /'
