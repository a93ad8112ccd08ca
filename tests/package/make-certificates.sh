#!/bin/sh
# Makes a throw-away code-signing CA in FOLDER, for the signing tests only:
#   ca.pem                 the CA's certificate (what verify trusts)
#   signer.pem signer.key  a code-signing certificate the CA issued, and its key
#   signer.p12 password    the same as PKCS#12, and the file of its password
#   other.key              a key that belongs to no certificate
#   expired.pem            a certificate of signer.key that expired in 2020
set -eu
folder=$1
rm -rf "$folder"
mkdir -p "$folder/issued"
cd "$folder"
: >index.txt
echo 01 >serial
cat >ca.cnf <<CNF
[ca]
default_ca = test_ca
[test_ca]
dir = .
database = ./index.txt
new_certs_dir = ./issued
serial = ./serial
default_md = sha256
policy = any_name
unique_subject = no
[any_name]
commonName = supplied
[code_signing]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
CNF
quiet() { "$@" >log 2>&1 || { cat log >&2; exit 1; }; }
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 \
    -subj "/CN=VKTUtil Test CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
quiet openssl req -new -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj "/CN=VKTUtil Test Signer"
quiet openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -in signer.csr -out signer.pem \
    -days 30 -extensions code_signing -notext
quiet openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -in signer.csr -out expired.pem \
    -startdate 20200101000000Z -enddate 20200201000000Z -extensions code_signing -notext
quiet openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out other.key
echo "test password" >password
quiet openssl pkcs12 -export -in signer.pem -inkey signer.key -out signer.p12 -passout file:password
rm -f log
