#!/usr/bin/env bash
# Makes a throw-away certificate authority and a server certificate for
# 127.0.0.1 / localhost signed by it, for the stand-in service.
#
# Usage: make-certs.sh OUTDIR
# Writes OUTDIR/ca.pem, OUTDIR/ca.key, OUTDIR/server.pem and OUTDIR/server.key.
# The keys never leave the build tree; nothing outside loopback trusts them.
set -euo pipefail

out=${1:?usage: make-certs.sh OUTDIR}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

openssl ecparam -name prime256v1 -genkey -noout -out "$work/ca.key" 2>/dev/null
openssl req -x509 -new -key "$work/ca.key" -sha256 -days 3650 \
  -subj "/CN=Orvio devservice throw-away CA" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -out "$work/ca.pem"

openssl ecparam -name prime256v1 -genkey -noout -out "$work/server.key" 2>/dev/null
openssl req -new -key "$work/server.key" -subj "/CN=127.0.0.1" -out "$work/server.csr"
cat > "$work/server.ext" <<EXT
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
  -CAcreateserial -sha256 -days 825 -extfile "$work/server.ext" \
  -out "$work/server.pem" 2>/dev/null

chmod 600 "$work/ca.key" "$work/server.key"
# Move into place last, so an interrupted run never leaves a mismatched set.
mv "$work/ca.key" "$work/server.key" "$out/"
mv "$work/ca.pem" "$work/server.pem" "$out/"
