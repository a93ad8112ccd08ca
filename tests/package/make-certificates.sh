#!/bin/sh
# Makes a throw-away code-signing CA in FOLDER, for the signing tests only:
#   ca.pem                 the CA's certificate (what verify trusts)
#   signer.pem signer.key  a code-signing certificate the CA issued, and its key
#   signer.p12 password    the same as PKCS#12, and the file of its password
#   other.key              a key that belongs to no certificate
#   expired.pem            a certificate of signer.key that expired in 2020
#   tsa-ca.pem             the CA of a time-stamp authority, valid for ten years
#   tsa.pem tsa.key        the authority's time-stamping certificate and key
#   tsa.cnf                its `openssl ts -reply` configuration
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
[time_stamping]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
CNF
# The signer's certificate expires long before the authority's, so that a test
# can verify at a time between the two.
cat >tsa.cnf <<CNF
[tsa]
default_tsa = test_tsa
[test_tsa]
serial = ./tsa-serial
crypto_device = builtin
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_alg = sha256
CNF
echo 01 >tsa-serial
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
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout tsa-ca.key -out tsa-ca.pem -days 3650 \
    -subj "/CN=VKTUtil Test TSA CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
quiet openssl req -new -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.csr -subj "/CN=VKTUtil Test TSA"
quiet openssl ca -batch -config ca.cnf -cert tsa-ca.pem -keyfile tsa-ca.key -in tsa.csr -out tsa.pem \
    -days 3650 -extensions time_stamping -notext
quiet openssl pkcs12 -export -in signer.pem -inkey signer.key -out signer.p12 -passout file:password
rm -f log
