# shellcheck shell=bash
# Sourced by the package checks. A throwaway publisher for the test build:
# an OpenPGP key pair made once in <build>/test-publisher/<name>/ (public.asc,
# secret.asc; never in the source tree), and the build configured to ship its
# public key and to follow http://packages.tovaru.test, the address the
# repository check serves on its private loopback.
test_repository=http://packages.tovaru.test

# make_test_key <folder> <user id>: the key pair, unless it is there already.
make_test_key() {
  local dir=$1 uid=$2
  [ -s "$dir/secret.asc" ] && [ -s "$dir/public.asc" ] && return 0
  rm -rf "$dir"
  install -d -m 700 "$dir" "$dir/gnupg"
  (umask 077 && gpg --homedir "$dir/gnupg" --batch --quiet --passphrase '' \
    --quick-generate-key "$uid" ed25519 sign never &&
    gpg --homedir "$dir/gnupg" --batch --armor --export >"$dir/public.asc" &&
    gpg --homedir "$dir/gnupg" --batch --armor --export-secret-keys >"$dir/secret.asc")
  local status=$?
  gpgconf --homedir "$dir/gnupg" --kill all >/dev/null 2>&1
  rm -rf "$dir/gnupg"
  return $status
}

# use_test_publisher <build dir>: the key, and the build configured with it
# (only the package's files change; nothing is compiled again).
use_test_publisher() {
  local build publisher
  build=$(realpath -m "$1")
  publisher=$build/test-publisher/publisher
  make_test_key "$publisher" "Tovaru test publisher <packages@tovaru.test>" || return 1
  local cache=$build/CMakeCache.txt
  if ! grep -qxF "TOVARU_APT_KEYRING:FILEPATH=$publisher/public.asc" "$cache" ||
    ! grep -qxF "TOVARU_APT_REPOSITORY:STRING=$test_repository" "$cache"; then
    cmake -DTOVARU_APT_KEYRING:FILEPATH="$publisher/public.asc" \
      -DTOVARU_APT_REPOSITORY:STRING="$test_repository" "$build" >/dev/null
  fi
}

# gpg_fingerprint <key file>: the primary key's fingerprint.
gpg_fingerprint() {
  local gnupg
  gnupg=$(mktemp -d -t tovaru-gnupg.XXXXXX)
  gpg --homedir "$gnupg" --batch --with-colons --show-keys "$1" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
  rm -rf "$gnupg"
}
