#!/usr/bin/env bash
# Makes (or brings up to date) the apt repository that installed packages
# follow: adds the given .deb files to its pool, where every version ever
# published stays, and writes dists/stable anew for every architecture in the
# pool: Packages (also .gz and .xz), Release, and the signed InRelease and
# Release.gpg, with Debian's own apt-ftparchive and gpg. The public key goes
# beside them as tovaru-archive-keyring.gpg, for setting the source up by
# hand. The folder is then copied to the web server as it is (pool first).
#
# Usage:
#   tools/make_apt_repository.sh --repository DIR (--key-file FILE | --key-id ID) [package.deb …]
#
# --key-file: the publisher's secret key, exported to a file (kept off this
#   tree, e.g. on an encrypted stick); it is imported into a GnuPG home made
#   for this run and removed at its end.
# --key-id: a key the publisher's own GnuPG holds (GNUPGHOME, ~/.gnupg, or a
#   smartcard through it).
#
# Refused, with nothing changed: a file that is not a Debian package; a
# version already in the pool with other contents (apt would find the file
# differing from the index it cached); a package that does not ship a keyring
# holding the signing key, as one built without TOVARU_APT_KEYRING, which
# would leave its users without later updates or refusing this repository.
set -euo pipefail

suite=stable component=main keyring_name=tovaru-archive-keyring.gpg

die() {
  echo "make_apt_repository: $*" >&2
  exit 1
}
usage() {
  echo "usage: tools/make_apt_repository.sh --repository DIR (--key-file FILE | --key-id ID) [package.deb …]" >&2
  exit 2
}

repository="" key_file="" key_id="" packages=()
while [ $# -gt 0 ]; do
  case $1 in
    --repository) repository=${2:-}; shift 2 || usage ;;
    --key-file) key_file=${2:-}; shift 2 || usage ;;
    --key-id) key_id=${2:-}; shift 2 || usage ;;
    -*) usage ;;
    *) packages+=("$1"); shift ;;
  esac
done
[ -n "$repository" ] || usage
{ [ -n "$key_file" ] && [ -z "$key_id" ]; } || { [ -z "$key_file" ] && [ -n "$key_id" ]; } || usage
for tool in apt-ftparchive gpg gpgv dpkg-deb xz; do
  command -v "$tool" >/dev/null || die "$tool is missing (Debian packages apt-utils, gpg, gpgv, dpkg, xz-utils)"
done

scratch=$(mktemp -d)
trap 'gpgconf --homedir "$scratch/gnupg" --kill all >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT

gpg_args=(--batch --quiet)
# Reading the packages' keyrings needs a GnuPG home too: this run's own.
install -d -m 700 "$scratch/gnupg"
if [ -n "$key_file" ]; then
  [ -f "$key_file" ] || die "no key file $key_file"
  gpg_args+=(--homedir "$scratch/gnupg")
  gpg "${gpg_args[@]}" --import "$key_file" 2>"$scratch/import.log" || die "gpg could not import $key_file: $(cat "$scratch/import.log")"
  key_id=$(gpg "${gpg_args[@]}" --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')
  [ -n "$key_id" ] || die "$key_file holds no secret key"
fi
# The primary key's fingerprint: what the shipped keyrings must hold.
fingerprint=$(gpg "${gpg_args[@]}" --with-colons --list-secret-keys "$key_id" 2>/dev/null |
  awk -F: '$1 == "fpr" { print $10; exit }')
[ -n "$fingerprint" ] || die "no secret key $key_id in GnuPG"
gpg "${gpg_args[@]}" --export --export-options export-minimal "$fingerprint" >"$scratch/$keyring_name"

# ---- checking every package before anything is added ---------------------------
pool_paths=()
for deb in ${packages[@]+"${packages[@]}"}; do
  name=$(dpkg-deb --field "$deb" Package 2>/dev/null) || die "$deb is not a Debian package"
  version=$(dpkg-deb --field "$deb" Version)
  arch=$(dpkg-deb --field "$deb" Architecture)
  [[ $name =~ ^[a-z0-9][a-z0-9.+-]+$ && $version =~ ^[A-Za-z0-9.+~:-]+$ && $arch =~ ^[a-z0-9-]+$ ]] ||
    die "$deb has an unusable name, version or architecture"
  pool_path=pool/$component/${name:0:1}/$name/${name}_${version//:/%3a}_$arch.deb
  if [ -e "$repository/$pool_path" ] && ! cmp -s "$deb" "$repository/$pool_path"; then
    die "$name $version ($arch) is already published with other contents; give the new build a new version"
  fi
  # Each keyring the package ships under /usr/share/keyrings, as it ships it.
  mkdir -p "$scratch/unpacked"
  rm -rf "${scratch:?}/unpacked/"*
  dpkg-deb --extract "$deb" "$scratch/unpacked"
  holds_key=false
  for keyring in "$scratch"/unpacked/usr/share/keyrings/*; do
    [ -f "$keyring" ] || continue
    gpg --homedir "$scratch/gnupg" --batch --with-colons --show-keys "$keyring" 2>/dev/null | grep -q "^fpr:::::::::$fingerprint:" && holds_key=true
  done
  $holds_key || die "$deb ships no keyring with the signing key $fingerprint (built without TOVARU_APT_KEYRING, or with another key): its users would refuse this repository or never hear of a later release"
  pool_paths+=("$deb" "$pool_path")
done

# ---- the pool: every version stays ------------------------------------------------
mkdir -p "$repository/pool"
for ((i = 0; i < ${#pool_paths[@]}; i += 2)); do
  mkdir -p "$repository/$(dirname "${pool_paths[i + 1]}")"
  cp "${pool_paths[i]}" "$repository/${pool_paths[i + 1]}.tmp"
  chmod 0644 "$repository/${pool_paths[i + 1]}.tmp"
  mv "$repository/${pool_paths[i + 1]}.tmp" "$repository/${pool_paths[i + 1]}"
done

# ---- the indices, made beside the old ones and then put in their place -------------
cd "$repository"
architectures=$(find pool -name '*.deb' -exec dpkg-deb --field {} Architecture \; | sort -u | grep -vx all || true)
[ -n "$architectures" ] || die "the pool holds no package for any architecture"
staging=dists.new
rm -rf "$staging"
for arch in $architectures; do
  index=$staging/$suite/$component/binary-$arch
  mkdir -p "$index"
  # Paths in Packages are relative to the repository's top, as apt wants.
  apt-ftparchive --arch "$arch" packages pool >"$index/Packages"
  gzip -9nk "$index/Packages"
  xz -k "$index/Packages"
done
# Release lists every index with its checksums; apt checks each file it
# fetches against them, and the signature covers Release.
apt-ftparchive \
  -o APT::FTPArchive::Release::MD5=false -o APT::FTPArchive::Release::SHA1=false \
  -o APT::FTPArchive::Release::Origin=Quendo \
  -o APT::FTPArchive::Release::Label="Tovaru desktop" \
  -o APT::FTPArchive::Release::Suite="$suite" \
  -o APT::FTPArchive::Release::Codename="$suite" \
  -o APT::FTPArchive::Release::Architectures="${architectures//$'\n'/ }" \
  -o APT::FTPArchive::Release::Components="$component" \
  -o APT::FTPArchive::Release::Description="Tovaru desktop, kept current by apt" \
  release "$staging/$suite" >"$scratch/Release"
mv "$scratch/Release" "$staging/$suite/Release"
gpg "${gpg_args[@]}" --local-user "$fingerprint" --digest-algo SHA512 \
  --clearsign --output "$staging/$suite/InRelease" "$staging/$suite/Release"
gpg "${gpg_args[@]}" --local-user "$fingerprint" --digest-algo SHA512 \
  --armor --detach-sign --output "$staging/$suite/Release.gpg" "$staging/$suite/Release"
# Checked as apt will: against the public key alone.
gpgv --keyring "$scratch/$keyring_name" "$staging/$suite/InRelease" >/dev/null 2>&1 ||
  die "the new InRelease does not verify against $fingerprint"
gpgv --keyring "$scratch/$keyring_name" "$staging/$suite/Release.gpg" "$staging/$suite/Release" >/dev/null 2>&1 ||
  die "the new Release.gpg does not verify against $fingerprint"

rm -rf dists.old
[ -d dists ] && mv dists dists.old
mv "$staging" dists
rm -rf dists.old
cp "$scratch/$keyring_name" "$keyring_name"
chmod 0644 "$keyring_name"
echo "make_apt_repository: $(find pool -name '*.deb' | wc -l) packages in $repository, signed by $fingerprint"
