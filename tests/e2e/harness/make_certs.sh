#!/usr/bin/env bash
# Makes a throw-away certificate authority and one server certificate per
# fake site, so the app can reach the fake service over real, verified TLS.
# Usage: make_certs.sh <out-dir>
# Writes ca.pem, and <name>.key / <name>.pem for tovaru, figma and other;
# and intercept.key / intercept.pem: a certificate for tovaru.test signed by
# an authority nobody trusts (intercept-ca), as a network that intercepts
# connections presents.
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tovaru e2e test CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout ca.key -out ca.pem 2>/dev/null

issue() {
    local name=$1 sans=$2 cn=$3 ca=${4:-ca}
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$cn" -keyout "$name.key" -out "$name.csr" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' \
        "$sans" > "$name.ext"
    openssl x509 -req -in "$name.csr" -CA "$ca.pem" -CAkey "$ca.key" -CAcreateserial -days 2 \
        -extfile "$name.ext" -out "$name.pem" 2>/dev/null
    rm -f "$name.csr" "$name.ext"
}

issue tovaru "DNS:tovaru.test" tovaru.test
issue figma "DNS:embed.figma.com,DNS:www.figma.com" embed.figma.com
issue other "DNS:other.test" other.test

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Intercepting network CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout intercept-ca.key -out intercept-ca.pem 2>/dev/null
issue intercept "DNS:tovaru.test" tovaru.test intercept-ca
