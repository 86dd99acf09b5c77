#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks it
# as a user's package manager and software centre would meet it: its control
# fields and file list, the desktop entry and metainfo validators, lintian,
# and the packaged binary started against the fake service (extracted into a
# temporary root; nothing is installed on this machine).
# Usage: tests/package/check.sh [build dir, default build-test]
# Prints one TAP line per check ("ok - …" / "not ok - …"); exits 1 if any failed.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build-test}")

failures=0
check() {
  local what=$1; shift
  local output
  if output=$("$@" 2>&1); then
    echo "ok - $what"
  else
    echo "not ok - $what"
    [ -n "$output" ] && printf '%s\n' "$output" | sed 's/^/#   /'
    failures=$((failures + 1))
  fi
}

# The package follows a repository only when built with its publisher's
# key: the test build gets a throwaway one.
source "$here/test_publisher.sh"
if ! use_test_publisher "$build" >"$build/package.log" 2>&1; then
  echo "not ok - the test build is configured with a throwaway publisher key"
  sed 's/^/#   /' "$build/package.log"
  exit 1
fi

rm -rf "$build/package"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/package" >"$build/package.log" 2>&1; then
  echo "not ok - cpack -G DEB builds the package"
  sed 's/^/#   /' "$build/package.log"
  exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$build/package/tovaru-desktop_${version}_${arch}.deb
check "cpack -G DEB makes $(basename "$deb")" test -f "$deb"
[ -f "$deb" ] || exit 1

field() { dpkg-deb --field "$deb" "$1"; }
# The names a package provides, one a line, without versions: the installed
# package's, else the candidate apt knows.
provided_by() {
  local provides
  provides=$(dpkg-query -W -f='${Provides}\n' "$1" 2>/dev/null)
  [ -n "$provides" ] ||
    provides=$(apt-cache show --no-all-versions "$1" 2>/dev/null | sed -n 's/^Provides: //p')
  sed -E 's/ *\([^)]*\)//g; s/ *, */\n/g; s/^ +//' <<<"$provides" | grep .
}
fields_are_sound() {
  local depends recommends
  depends=$(field Depends) recommends=$(field Recommends)
  [ "$(field Package)" = tovaru-desktop ] || { echo "Package: $(field Package)"; return 1; }
  [ "$(field Version)" = "$version" ] || { echo "Version: $(field Version)"; return 1; }
  [ "$(field Architecture)" = "$arch" ] || { echo "Architecture: $(field Architecture)"; return 1; }
  # Computed from the linked libraries, so these must all be there. Debian 13
  # renamed many library packages (the 64-bit time move: libglib2.0-0t64); a
  # renamed package still provides the old name, so a dependency counts for a
  # library when it is that library or, as installed here, provides it.
  local names library
  names=$(sed -E 's/ *\([^)]*\)//g; s/ *[,|] */\n/g' <<<"$depends")
  local satisfied
  satisfied=$(
    for name in $names; do
      echo "$name"
      provided_by "$name"
    done
  )
  for library in libc6 libstdc++6 libglib2.0-0 libgtk-3-0 libwebkit2gtk-4.1-0 libbrotli1 libpsl5; do
    grep -qxF "$library" <<<"$satisfied" || { echo "Depends lacks $library: $depends"; return 1; }
  done
  for package in fonts-noto-cjk gstreamer1.0-plugins-good gstreamer1.0-libav publicsuffix; do
    grep -q "$package" <<<"$recommends" || { echo "Recommends lacks $package: $recommends"; return 1; }
  done
}
check "control fields: name, version, architecture, computed Depends, Recommends" fields_are_sound

listing=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
files_are_sound() {
  local expected=(
    /usr/bin/tovaru-desktop
    /usr/share/applications/io.quendo.tovaru.desktop
    /usr/share/metainfo/io.quendo.tovaru.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/io.quendo.tovaru.svg
    /usr/share/man/man1/tovaru-desktop.1.gz
    /usr/share/doc/tovaru-desktop/copyright
    /usr/share/doc/tovaru-desktop/changelog.gz
    /usr/share/keyrings/tovaru-archive-keyring.gpg
    /usr/share/tovaru-desktop/tovaru-desktop.sources
  )
  local size
  for size in 16 24 32 48 64 128 256 512; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/io.quendo.tovaru.png")
  done
  local path
  for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$listing" || { echo "missing: $path"; return 1; }
  done
  # Everything lives under /usr, and nothing names where it was built.
  if grep -v '^/usr/\{0,1\}' <<<"$listing" | grep -v '^/$'; then echo "outside /usr"; return 1; fi
  if grep -F -e "$build" -e "$root" <<<"$listing"; then echo "build paths in the file list"; return 1; fi
}
check "file list: binary, desktop entry, metainfo, icons, manual, copyright, changelog, repository source and key; only /usr" files_are_sound

# Modes and owners as dpkg will leave them on the machine: the source and
# the key readable by all (apt reads the key as its unprivileged _apt user),
# written by root alone; the maintainer scripts executable.
modes_are_sound() {
  local contents control
  contents=$(dpkg-deb --contents "$deb" | awk '{print $1, $2, $6}')
  control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - | awk '{print $1, $2, $6}')
  local expected=(
    "-rw-r--r-- root/root ./usr/share/keyrings/tovaru-archive-keyring.gpg"
    "-rw-r--r-- root/root ./usr/share/tovaru-desktop/tovaru-desktop.sources"
  )
  local line
  for line in "${expected[@]}"; do
    grep -qxF -- "$line" <<<"$contents" || { echo "not as expected: $line"; grep -F "${line##* }" <<<"$contents"; return 1; }
  done
  for line in "-rwxr-xr-x root/root ./postinst" "-rwxr-xr-x root/root ./postrm"; do
    grep -qxF -- "$line" <<<"$control" || { echo "control files:"; echo "$control"; return 1; }
  done
  # No conffile: the source is the maintainer scripts' to write and take away.
  if grep -F ./conffiles <<<"$control"; then return 1; fi
}
check "modes and owners: source and key 0644 root, postinst and postrm 0755, no conffiles" modes_are_sound

extracted=$(mktemp -d /tmp/tovaru-package.XXXXXX)
trap 'rm -rf "$extracted"' EXIT
dpkg-deb --extract "$deb" "$extracted"
binary=$extracted/usr/bin/tovaru-desktop
no_build_paths_in_binary() {
  # A stripped release binary has no reason to carry the builder's folders.
  if grep -aoF -e "$root/" "$binary" | sort -u | head -n 5 | grep .; then return 1; fi
}
is_stripped() { ! readelf --section-headers "$binary" | grep -qE ' \.(symtab|debug_info) '; }
check "the packaged binary is stripped" is_stripped
check "the packaged binary carries no path of the source tree" no_build_paths_in_binary
check "desktop-file-validate accepts the desktop entry" \
  desktop-file-validate "$extracted/usr/share/applications/io.quendo.tovaru.desktop"
check "appstreamcli validate --no-net accepts the metainfo" \
  appstreamcli validate --no-net "$extracted/usr/share/metainfo/io.quendo.tovaru.metainfo.xml"
# The source as postinst puts it into /etc/apt/sources.list.d: deb822, the
# build's repository, this architecture only, and Signed-By the key the
# package ships, which is the publisher's public key and nothing more.
source_is_sound() {
  local source=$extracted/usr/share/tovaru-desktop/tovaru-desktop.sources
  local keyring=$extracted/usr/share/keyrings/tovaru-archive-keyring.gpg
  local field
  for field in "Types: deb" "URIs: $test_repository" "Suites: stable" "Components: main" \
    "Architectures: $arch" "Signed-By: /usr/share/keyrings/tovaru-archive-keyring.gpg"; do
    grep -qxF "$field" "$source" || { echo "lacks '$field':"; cat "$source"; return 1; }
  done
  if grep -iE 'trusted|allow-insecure|allow-weak|check-valid-until|check-date' "$source"; then return 1; fi
  local gnupg listing
  gnupg=$(mktemp -d -t tovaru-gnupg.XXXXXX)
  listing=$(gpg --homedir "$gnupg" --batch --with-colons --show-keys "$keyring" 2>&1)
  rm -rf "$gnupg"
  grep -q "^fpr:::::::::$(gpg_fingerprint "$build/test-publisher/publisher/public.asc"):" <<<"$listing" ||
    { echo "the keyring lacks the publisher's key:"; echo "$listing"; return 1; }
  if grep -E '^(sec|ssb):' <<<"$listing"; then echo "secret key material"; return 1; fi
}
check "the source: the build's repository, this architecture, Signed-By the shipped publisher key" source_is_sound
metainfo_names_this_release() {
  grep -q "<release version=\"$version\"" "$extracted/usr/share/metainfo/io.quendo.tovaru.metainfo.xml"
}
check "the metainfo lists release $version" metainfo_names_this_release

# lintian's errors fail the check; the warnings it gives are listed in the
# README with the reason each is accepted, and shown here for the log.
lintian_report=$build/package/lintian.txt
lintian --fail-on error --display-info "$deb" >"$lintian_report" 2>&1
lintian_status=$?
sed 's/^/# lintian: /' "$lintian_report"
check "lintian reports no errors" test "$lintian_status" -eq 0

# The packaged binary, not the build's, against the fake service.
echo "# the packaged binary against the fake service:"
TOVARU_BUILD_DIR=$build TOVARU_E2E_BIN=$binary TOVARU_E2E_TIMEOUT=${TOVARU_E2E_TIMEOUT:-180} \
  "$root/tests/e2e/run.sh" "$here/packaged_app.test.mjs" --test-reporter=tap 2>&1
start_status=${PIPESTATUS[0]}
[ "$start_status" -eq 0 ] || failures=$((failures + 1))

exit $((failures > 0))
