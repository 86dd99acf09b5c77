#!/usr/bin/env bash
# The package repository as a user's machine meets it: a fresh minimal Debian
# root of this machine's release (mmdebstrap's minbase, with the libraries the
# package depends on, so that no Debian mirror is needed later), in a private
# network, mount and PID namespace, where the repository that
# tools/make_apt_repository.sh makes is served over HTTP on loopback as
# packages.tovaru.test. The package is built from the test build with a
# throwaway publisher key (tests/package/test_publisher.sh) as 1.0.0, 1.0.1
# and 1.0.2. In the root, as a user would: the source set up by hand, apt
# install from the repository, a release published and apt upgrade, forged
# repositories refused, the package removed and purged. Nothing is installed
# on this machine; the root is thrown away.
#
# The root is kept in <build>/apt-repository-check/ for the next run (made
# again when the package's dependencies change); Debian packages this machine
# has already downloaded are linked in rather than fetched again.
# Usage: tests/package/apt_repository_check.sh [build dir, default build-test]
# Prints one TAP line per check; exits 1 if any failed. Needs root and
# namespaces: without them it prints one skipped line that says why.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$source_root/build-test}")
source "$here/test_publisher.sh"

skip_all() {
  echo "ok 1 - the package repository in a fresh Debian root # SKIP $1"
  exit 0
}
failures=0
check() {
  local what=$1; shift
  local output
  # What the check printed goes to the log either way: apt's own words for
  # what it refused are part of the result.
  if output=$("$@" 2>&1); then
    echo "ok - $what"
  else
    echo "not ok - $what"
    failures=$((failures + 1))
  fi
  [ -z "$output" ] || printf '%s\n' "$output" | sed 's/^/#   /'
  return 0
}
give_up() {
  echo "not ok - $1"
  [ -n "${2:-}" ] && [ -f "$2" ] && tail -n 40 "$2" | sed 's/^/#   /'
  exit 1
}

[ "$(id -u)" = 0 ] || skip_all "needs root: the Debian root is made with mmdebstrap and mounted into"
unshare --net --mount --pid --fork true 2>/dev/null ||
  skip_all "this machine makes no network, mount and PID namespaces (unshare)"
for tool in mmdebstrap apt-ftparchive gpg gpgv python3 ip cpack; do
  command -v "$tool" >/dev/null || skip_all "$tool is missing (scripts/install-deps.sh installs it)"
done
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case $release in
  bookworm | trixie) ;;
  *) skip_all "the root is made of this machine's release, and '$release' is neither Debian 12 nor 13" ;;
esac
[ -f "$build/CPackConfig.cmake" ] || give_up "the test build is configured ($build)"

work=$build/apt-repository-check
run=$work/run
rm -rf "$run"
mkdir -p "$run"

# ---- the packages, with the test publisher's key ----------------------------------
use_test_publisher "$build" || give_up "the test publisher's key and the build configured with it"
make_test_key "$build/test-publisher/other" "Someone else <other@tovaru.test>" ||
  give_up "a second key, for a repository signed by someone else"
publisher=$build/test-publisher/publisher
arch=$(dpkg --print-architecture)
for version in 1.0.0 1.0.1 1.0.2; do
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$run/$version" -D CPACK_PACKAGE_VERSION=$version \
    >"$run/cpack-$version.log" 2>&1 || give_up "cpack makes tovaru-desktop $version" "$run/cpack-$version.log"
  ln -s "$run/$version/tovaru-desktop_${version}_$arch.deb" "$run/$version.deb"
done

# ---- the root -------------------------------------------------------------------------
# Its own Depends, first of each choice, without versions: what mmdebstrap
# puts in before the repository is reachable.
includes=$(dpkg-deb --field "$run/1.0.0.deb" Depends | sed -E 's/\([^)]*\)//g; s/\|[^,]*//g; s/ //g')
cache_key=$(printf '%s %s' "$release" "$includes" | sha256sum | cut -c1-16)
cached_root=$work/root-$release-$cache_key
if [ ! -d "$cached_root" ]; then
  rm -rf "$work"/root-* "$work/making-root"
  mirror=http://deb.debian.org/debian
  # Hard links to what apt here has downloaded already (apt checks each
  # against the index); mmdebstrap takes them away again when it is done.
  # Without documents and translations, and without syncing every file:
  # the root is the test's, and making it is most of the check's time.
  if ! mmdebstrap --variant=minbase --quiet --include="$includes" \
    --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
    --dpkgopt='path-exclude=/usr/share/locale/*' --dpkgopt=force-unsafe-io \
    --setup-hook='mkdir -p "$1/var/cache/apt/archives" && find /var/cache/apt/archives -maxdepth 1 -name "*.deb" -exec cp -l -t "$1/var/cache/apt/archives" {} + 2>/dev/null || true' \
    "$release" "$work/making-root" \
    "deb $mirror $release main" "deb $mirror $release-updates main" \
    "deb $mirror-security $release-security main" </dev/null >"$work/mmdebstrap.log" 2>&1; then
    rm -rf "$work/making-root"
    give_up "mmdebstrap makes a Debian $release root" "$work/mmdebstrap.log"
  fi
  # The root then knows no Debian mirror: only the repository under test;
  # and dpkg installs there as on any machine.
  : >"$work/making-root/etc/apt/sources.list"
  rm -f "$work/making-root"/etc/apt/sources.list.d/* "$work/making-root"/etc/dpkg/dpkg.cfg.d/99mmdebstrap
  mv "$work/making-root" "$cached_root"
fi
echo "# a Debian $(cat "$cached_root/etc/debian_version") root (minbase and the package's dependencies)"

# ---- in the namespace -----------------------------------------------------------------
export CACHED_ROOT=$cached_root RUN=$run PUBLISHER=$publisher OTHER=$build/test-publisher/other ARCH=$arch
export TOOLS=$source_root/tools REPOSITORY_HOST=${test_repository#http://}
inside() {
  set -uo pipefail
  local root=$RUN/root
  # The kept root stays as it was made: the run writes to a layer above it,
  # thrown away with the run.
  mkdir -p "$root" "$RUN/layer/upper" "$RUN/layer/work"
  # (A copy where the kernel offers no overlay, as in some containers.)
  mount -t overlay overlay -o "lowerdir=$CACHED_ROOT,upperdir=$RUN/layer/upper,workdir=$RUN/layer/work" "$root" \
    2>/dev/null || cp -a "$CACHED_ROOT/." "$root/"
  ip link set lo up
  # apt, like GLib, asks only for addresses of a family the machine has
  # beside loopback (AI_ADDRCONFIG).
  ip addr add 192.0.2.1/32 dev lo
  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=755 tmpfs "$root/dev"
  local node
  for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
  done
  # apt logs dpkg's output through a terminal of its own.
  mkdir "$root/dev/pts"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
  ln -s pts/ptmx "$root/dev/ptmx"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  echo "127.0.0.1 $REPOSITORY_HOST" >>"$root/etc/hosts"

  in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
      DEBIAN_FRONTEND=noninteractive "$@"
  }
  installed() { in_root dpkg-query -W -f='${Status} ${Version}' tovaru-desktop 2>/dev/null; }
  publish() { # publish <repository> <key folder> <version…>
    local repository=$1 key=$2
    shift 2
    local debs=() version
    for version in "$@"; do debs+=("$RUN/$version.deb"); done
    # apt asks for an index again with the Last-Modified time it was given,
    # which http.server says to the second: indices written again within
    # the second apt last fetched them in would be answered "not modified".
    # A publisher's releases are further apart than a second; these are not.
    # (Kept in a file: the checks run in subshells.)
    while [ "$(date +%s)" -le "$(cat "$RUN/published-at" 2>/dev/null || echo 0)" ]; do sleep 0.1; done
    "$TOOLS/make_apt_repository.sh" --repository "$repository" --key-file "$key/secret.asc" "${debs[@]}"
    local status=$?
    date +%s >"$RUN/published-at"
    return "$status"
  }
  serve() { ln -sfn "$1" "$RUN/served"; }

  serve "$RUN/repository"
  python3 -m http.server 80 --bind 127.0.0.1 --directory "$RUN/served" >"$RUN/http.log" 2>&1 &
  for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/80) 2>/dev/null && break
    sleep 0.1
  done

  repository_is_signed() {
    publish "$RUN/repository" "$PUBLISHER" 1.0.0 || return 1
    local dists=$RUN/repository/dists/stable file
    for file in Release InRelease Release.gpg main/binary-$ARCH/Packages main/binary-$ARCH/Packages.xz; do
      [ -f "$dists/$file" ] || { echo "missing: dists/stable/$file"; return 1; }
    done
    gpgv --keyring "$RUN/repository/tovaru-archive-keyring.gpg" "$dists/InRelease" 2>&1 | grep -q 'Good signature' ||
      { echo "InRelease does not verify"; return 1; }
  }
  check "publishing 1.0.0 makes a repository with Packages, Release, InRelease and Release.gpg, signed" \
    repository_is_signed

  # As a new user would, following the README: the repository's published
  # key, and the source written out field by field.
  printf '%s\n' 'Types: deb' "URIs: http://$REPOSITORY_HOST" 'Suites: stable' 'Components: main' \
    "Architectures: $ARCH" 'Signed-By: /usr/share/keyrings/tovaru-archive-keyring.gpg' >"$RUN/by-hand.sources"
  cp "$RUN/repository/tovaru-archive-keyring.gpg" "$root/usr/share/keyrings/"
  cp "$RUN/by-hand.sources" "$root/etc/apt/sources.list.d/tovaru-desktop.sources"
  installs_from_repository() {
    in_root apt-get -qq update && in_root apt-get -qq -y install tovaru-desktop >/dev/null || return 1
    [ "$(installed)" = "install ok installed 1.0.0" ] || { echo "installed: $(installed)"; return 1; }
  }
  check "apt install tovaru-desktop from the repository installs 1.0.0" installs_from_repository

  local source_file=$root/etc/apt/sources.list.d/tovaru-desktop.sources
  source_is_sound() {
    [ -f "$source_file" ] || { echo "no $source_file"; return 1; }
    [ "$(stat -c '%a %U:%G' "$source_file")" = "644 root:root" ] || { stat -c '%a %U:%G' "$source_file"; return 1; }
    cmp -s "$source_file" "$root/var/lib/tovaru-desktop/tovaru-desktop.sources" ||
      { echo "the package did not take the source on as its own"; return 1; }
    grep -qxF "Signed-By: /usr/share/keyrings/tovaru-archive-keyring.gpg" "$source_file" || return 1
    grep -qxF "URIs: http://$REPOSITORY_HOST" "$source_file" || return 1
    # Nothing that turns apt's checks down.
    if grep -iE 'trusted|allow-insecure|allow-weak|allow-downgrade|check-valid-until|check-date' "$source_file"; then
      return 1
    fi
    in_root dpkg -S /usr/share/keyrings/tovaru-archive-keyring.gpg >/dev/null
  }
  check "the package keeps the source: Signed-By its own key, 0644 root, nothing weakened" source_is_sound

  upgrades_to_1_0_1() {
    publish "$RUN/repository" "$PUBLISHER" 1.0.1 || return 1
    local versions
    versions=$(grep '^Version:' "$RUN/repository/dists/stable/main/binary-$ARCH/Packages" | sort | tr '\n' ' ')
    [ "$versions" = "Version: 1.0.0 Version: 1.0.1 " ] || { echo "Packages lists: $versions"; return 1; }
    in_root apt-get -q update >/dev/null && in_root apt-get -q -y upgrade >/dev/null || return 1
    [ "$(installed)" = "install ok installed 1.0.1" ] || { echo "installed: $(installed)"; return 1; }
  }
  check "publishing 1.0.1 keeps 1.0.0; apt update && apt upgrade brings 1.0.1" upgrades_to_1_0_1

  # Two forgeries of a repository that offers 1.0.2: its Release changed
  # after signing, and one signed by another key. apt must say why, in its
  # own words, and keep to what it had.
  cp -a "$RUN/repository" "$RUN/changed"
  publish "$RUN/changed" "$PUBLISHER" 1.0.2 >/dev/null
  sed -i 's/^Description: .*/&, and more/' "$RUN/changed/dists/stable/Release" "$RUN/changed/dists/stable/InRelease"
  date +%s >"$RUN/published-at"
  cp -a "$RUN/repository" "$RUN/other-key"
  publish "$RUN/other-key" "$PUBLISHER" 1.0.2 >/dev/null
  local other_home
  other_home=$(mktemp -d -t tovaru-gnupg.XXXXXX)
  gpg --homedir "$other_home" --batch --quiet --import "$OTHER/secret.asc"
  rm -f "$RUN/other-key/dists/stable/InRelease" "$RUN/other-key/dists/stable/Release.gpg"
  gpg --homedir "$other_home" --batch --quiet --clearsign \
    --output "$RUN/other-key/dists/stable/InRelease" "$RUN/other-key/dists/stable/Release"
  gpg --homedir "$other_home" --batch --quiet --armor --detach-sign \
    --output "$RUN/other-key/dists/stable/Release.gpg" "$RUN/other-key/dists/stable/Release"
  gpgconf --homedir "$other_home" --kill all >/dev/null 2>&1
  rm -rf "$other_home"

  refused() {
    local repository=$1
    grep -q '^Version: 1.0.2$' "$repository/dists/stable/main/binary-$ARCH/Packages" ||
      { echo "the forged repository does not offer 1.0.2"; return 1; }
    serve "$repository"
    local output
    output=$(in_root apt-get -q update 2>&1)
    # apt's own words for a signature it cannot accept (gpgv's or sqv's).
    grep -E '^(W|E): ' <<<"$output"
    grep -qiE 'BADSIG|NO_PUBKEY|signatures were invalid|signature verification|is not signed|missing key|bad signature' \
      <<<"$output" || { echo "apt did not refuse it:"; echo "$output"; return 1; }
    in_root apt-get -q -y upgrade >/dev/null
    [ "$(installed)" = "install ok installed 1.0.1" ] || { echo "installed: $(installed)"; return 1; }
  }
  check "a repository whose Release was changed after signing is refused by apt; nothing is upgraded" \
    refused "$RUN/changed"
  check "a repository signed by another key is refused by apt; nothing is upgraded" refused "$RUN/other-key"
  serve "$RUN/repository"

  removes_source() {
    in_root apt-get -q -y remove tovaru-desktop >/dev/null || return 1
    local left
    for left in etc/apt/sources.list.d/tovaru-desktop.sources usr/share/keyrings/tovaru-archive-keyring.gpg \
      usr/bin/tovaru-desktop; do
      [ ! -e "$root/$left" ] || { echo "left after removal: /$left"; return 1; }
    done
    # apt reads no source of ours any more.
    local output
    output=$(in_root apt-get -q update 2>&1) || { echo "$output"; return 1; }
    if grep -F "$REPOSITORY_HOST" <<<"$output"; then return 1; fi
  }
  check "removing the package removes the source and its key; apt update then reads none of ours" removes_source

  purge_leaves_nothing() {
    in_root apt-get -q -y purge tovaru-desktop >/dev/null || return 1
    local left
    left=$(cd "$root" && ls -d etc/apt/sources.list.d/tovaru-desktop* var/lib/tovaru-desktop usr/share/tovaru-desktop 2>/dev/null)
    [ -z "$left" ] || { echo "left after purge: $left"; return 1; }
    [ -z "$(installed | grep -v '^unknown ok not-installed')" ] || { echo "dpkg: $(installed)"; return 1; }
  }
  check "purging the package leaves nothing of it" purge_leaves_nothing

  # An administrator's own source (here one with a line of theirs) is
  # theirs: installing keeps it, removing keeps it, purging takes it.
  keeps_changed_source() {
    cp "$RUN/repository/tovaru-archive-keyring.gpg" "$root/usr/share/keyrings/"
    { cat "$RUN/by-hand.sources"; echo "# the administrator's own"; } >"$source_file"
    in_root apt-get -qq update && in_root apt-get -qq -y install tovaru-desktop >"$RUN/install.log" 2>&1 ||
      { cat "$RUN/install.log"; return 1; }
    grep -q "tovaru-desktop: .* was changed; left as it is" "$RUN/install.log" || { cat "$RUN/install.log"; return 1; }
    grep -q "administrator's own" "$source_file" || { echo "installing replaced it"; return 1; }
    in_root apt-get -q -y remove tovaru-desktop >/dev/null 2>&1 || return 1
    grep -q "administrator's own" "$source_file" || { echo "removing took it"; return 1; }
    in_root apt-get -q -y purge tovaru-desktop >/dev/null 2>&1 || return 1
    [ ! -e "$source_file" ] || { echo "purging left it"; return 1; }
  }
  check "a source the administrator changed is kept on install and removal, and purged" keeps_changed_source

  # The other way in: the downloaded package installed by hand, on a machine
  # that knows nothing of the repository yet.
  local_package_sets_up_source() {
    cp "$RUN/1.0.0.deb" "$root/tmp/tovaru-desktop_1.0.0_$ARCH.deb"
    in_root apt-get -qq -y install "/tmp/tovaru-desktop_1.0.0_$ARCH.deb" >/dev/null || return 1
    cmp "$source_file" "$root/usr/share/tovaru-desktop/tovaru-desktop.sources" || return 1
    in_root apt-get -qq update && in_root apt-get -qq -y upgrade >/dev/null || return 1
    [ "$(installed)" = "install ok installed 1.0.1" ] || { echo "installed: $(installed)"; return 1; }
  }
  check "installing the downloaded 1.0.0 sets the source up; apt upgrade then brings 1.0.1" \
    local_package_sets_up_source
  return $((failures > 0))
}

export -f inside check
export failures=0
unshare --net --mount --pid --fork --kill-child --propagation private bash -c 'inside'
status=$?
# The namespace took its mounts with it; nothing is removed while one is left.
if ! findmnt --list --noheadings --output TARGET | grep -qF "$run/"; then
  rm -rf "$run/root" "$run/layer"
fi
exit $status
