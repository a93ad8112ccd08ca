#!/bin/sh
# Signing through a key in a token, as a real release signs: a throw-away
# SoftHSM2 token in SCRATCH (its own SOFTHSM2_CONF) holds the signer's key and
# certificate, and a local RFC 3161 authority stamps. This build's packages,
# made by CPack as release.sh makes them, hold no PE image that is not signed,
# stamped, and valid after the certificate has expired; the PIN is on no
# command line and in no environment of any process the packaging started,
# and the key is in no file it wrote. A missing module, engine or PIN file,
# a key or certificate the token lacks, an expired certificate (the token's
# or a file) stop sign.sh's check with the cause named; a wrong PIN and a key
# the certificate does not match stop release.sh before it builds; and a
# time-stamp server that fails during the packaging stops CPack before it
# writes an archive.
#
#   token-signing.sh BUILD_FOLDER SOURCE_ROOT SCRATCH
set -eu
build=$1 source_root=$2 scratch=$3
. "$source_root/tests/package/signing-fixture.sh"
mkdir -p "$scratch/tmp"

# The token: the signer's key and certificate (id 01), and a key of no
# certificate (id 02). The PIN is this run's own, so that any trace of it
# found later can only have come from here.
module=/usr/lib/softhsm/libsofthsm2.so
mkdir -p "$scratch/token/objects"
export SOFTHSM2_CONF="$scratch/token/softhsm2.conf"
printf 'directories.tokendir = %s\nobjectstore.backend = file\nlog.level = ERROR\n' \
    "$scratch/token/objects" >"$SOFTHSM2_CONF"
pin="pin-$(od -An -tx1 -N8 /dev/urandom | tr -d ' \n')"
(umask 077 && printf '%s\n' "$pin" >"$scratch/token/pin" && printf 'not-%s\n' "$pin" >"$scratch/token/wrong-pin")
quiet() { "$@" >"$scratch/token/log" 2>&1 || { cat "$scratch/token/log" >&2; exit 1; }; }
quiet softhsm2-util --init-token --free --label vkt-release --pin "$pin" --so-pin "so-$pin"
quiet softhsm2-util --import "$certs/signer.key" --token vkt-release --label signer --id 01 --pin "$pin"
quiet softhsm2-util --import "$certs/other.key" --token vkt-release --label other --id 02 --pin "$pin"
openssl x509 -in "$certs/signer.pem" -outform der -out "$scratch/token/signer.der"
quiet pkcs11-tool --module "$module" --login --pin "$pin" --write-object "$scratch/token/signer.der" \
    --type cert --id 01 --label signer
openssl x509 -in "$certs/expired.pem" -outform der -out "$scratch/token/expired.der"
quiet pkcs11-tool --module "$module" --login --pin "$pin" --write-object "$scratch/token/expired.der" \
    --type cert --id 03 --label expired
signer_key='pkcs11:token=vkt-release;object=signer;type=private'
: >"$scratch/token/empty-pin"

# What sign.sh refuses before it signs anything, each with its cause named:
# VARIABLE=VALUE settings over a good token signer, and the words expected.
while IFS='|' read -r settings expected; do
    # $settings is split into its assignments on purpose.
    if env VKT_SIGN_PKCS11_MODULE="$module" VKT_SIGN_PKCS11_KEY="$signer_key" VKT_SIGN_PIN_FILE="$scratch/token/pin" \
        $settings bash "$source_root/scripts/sign.sh" --check </dev/null >"$scratch/out" 2>"$scratch/err"; then
        fail "sign.sh --check with $settings succeeded"
    elif ! grep -qF "$expected" "$scratch/err"; then
        fail "sign.sh --check with $settings said '$(cat "$scratch/err")'"
    fi
done <<EOF
VKT_SIGN_PKCS11_MODULE=$scratch/no-module.so|the PKCS#11 module $scratch/no-module.so does not exist
VKT_SIGN_PKCS11_ENGINE=$scratch/no-engine.so|PKCS#11 engine $scratch/no-engine.so is missing
VKT_SIGN_PIN_FILE=|VKT_SIGN_PIN_FILE is not set
VKT_SIGN_PIN_FILE=$scratch/token/empty-pin|is empty
VKT_SIGN_PKCS11_KEY=pkcs11:token=vkt-release;object=signer;type=private?pin-value=1234|holds the PIN
VKT_SIGN_CERT=$certs/signer.pem VKT_SIGN_PKCS11_KEY=pkcs11:token=vkt-release;object=absent;type=private|object=absent;type=private is not in the token
VKT_SIGN_PKCS11_KEY=pkcs11:token=vkt-release;object=other;type=private|certificate pkcs11:token=vkt-release;object=other;type=cert is not in the token
VKT_SIGN_PKCS11_CERT=pkcs11:token=vkt-release;object=expired;type=cert|has expired
VKT_SIGN_CERT=$certs/expired.pem|has expired
VKT_SIGN_KEY=$certs/signer.key|not both
EOF

# This build's packages, signed through the token and stamped, with every
# command the packaging ran traced with its arguments and environment.
start_timestamp_server answer
(cd "$build" && TMPDIR="$scratch/tmp" VKT_SIGN_PKCS11_MODULE="$module" VKT_SIGN_PKCS11_KEY="$signer_key" \
    VKT_SIGN_PIN_FILE="$scratch/token/pin" VKT_SIGN_TIMESTAMP_URL="$timestamp_url" \
    strace -f -qq -v -s 4096 -e trace=execve -o "$scratch/commands.log" cpack -B "$scratch/cpack") \
    >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    exit 1
}
stop_timestamp_servers

ls "$scratch/cpack"/*.zip >/dev/null 2>&1 || { echo "FAIL: CPack made no package" >&2; exit 1; }
expiry=$(openssl x509 -in "$certs/signer.pem" -noout -enddate | sed 's/^notAfter=//')
after_expiry=$(($(date -d "$expiry" +%s) + 86400))
verify() {
    osslsigncode verify -CAfile "$certs/ca.pem" -TSA-CAfile "$certs/tsa-ca.pem" "$@" >"$scratch/verify.log" 2>&1
}
for zip in "$scratch/cpack"/*.zip; do
    package=$(basename "$zip" .zip)
    # Each zip holds one folder of its own name.
    unpacked="$scratch/unpacked/$package"
    mkdir -p "$scratch/unpacked"
    unzip -q "$zip" -d "$scratch/unpacked"
    sh "$source_root/tests/package/pe-images.sh" "$unpacked" | grep -v '^symbols/' >"$scratch/images" || true
    [ -s "$scratch/images" ] || fail "$package holds no PE image"
    while read -r image; do
        if ! verify -in "$unpacked/$image"; then
            fail "$package: $image does not verify: $(tail -3 "$scratch/verify.log")"
            continue
        fi
        grep -q "Subject: /CN=VKTUtil Test Signer" "$scratch/verify.log" || fail "$package: $image is not signed by the token's certificate"
        grep -q "Timestamp Server Signature verification: ok" "$scratch/verify.log" || fail "$package: $image carries no time stamp"
        verify -time "$after_expiry" -in "$unpacked/$image" ||
            fail "$package: $image does not verify after the certificate expired: $(grep -v "^$" "$scratch/verify.log" | tail -3)"
    done <"$scratch/images"
    echo "$package: signed through the token and time-stamped: $(tr '\n' ' ' <"$scratch/images")"
done
# Shown in the test's log: what a release engineer sees of the library.
library=$(ls -d "$scratch/unpacked"/VKTUtil-[0-9]*)
verify -in "$library/bin/VKTUtil.dll" || true
cat "$scratch/verify.log"

# The PIN reached osslsigncode through its file only. The trace is of the real
# signing: without osslsigncode's commands in it this check would prove nothing.
grep -q 'execve("[^"]*osslsigncode", \["osslsigncode", "sign", .*"-readpass"' "$scratch/commands.log" ||
    fail "the trace holds no osslsigncode command reading the PIN file"
if grep -qF "$pin" "$scratch/commands.log"; then
    fail "the PIN is on a command line or in an environment: $(grep -F "$pin" "$scratch/commands.log" | head -1 | cut -c1-300)"
fi
# No file the packaging wrote holds the key (in PEM or as its first prime).
prime=$(openssl pkey -in "$certs/signer.key" -noout -text | sed -n '/^prime1:/,/^prime2:/p' | sed '1d;$d' | tr -d ' :\n')
python3 - "$prime" "$scratch/tmp" "$scratch/cpack" <<'SCAN' || fail "a file the packaging wrote holds the private key"
import os, sys
prime = bytes.fromhex(sys.argv[1]).lstrip(b"\0")
assert len(prime) >= 100, "the key's prime was not read"
found = []
for top in sys.argv[2:]:
    for folder, _, files in os.walk(top):
        for name in files:
            data = open(os.path.join(folder, name), "rb").read()
            if prime in data or b"PRIVATE KEY" in data:
                found.append(os.path.join(folder, name))
print("\n".join(found), file=sys.stderr)
sys.exit(1 if found else 0)
SCAN

# A wrong PIN and a key the certificate does not match: release.sh stops
# before it builds, names the cause and leaves dist/ as it was. A token is
# asked for the wrong PIN once only.
while read -r case key pin_file cert expected; do
    dist="$scratch/dist-$case"
    earlier_release "$dist"
    [ "$cert" = - ] && cert="" || cert="$certs/$cert"
    if VKT_SIGN_PKCS11_MODULE="$module" VKT_SIGN_PKCS11_KEY="pkcs11:token=vkt-release;object=$key;type=private" \
        VKT_SIGN_PIN_FILE="$scratch/token/$pin_file" VKT_SIGN_CERT="$cert" VKT_RELEASE_DIST="$dist" \
        VKT_RELEASE_BUILD="$scratch/release-$case" strace -f -qq -e trace=execve -o "$scratch/$case.log" \
        bash "$source_root/scripts/release.sh" </dev/null >"$scratch/out" 2>"$scratch/err"; then
        fail "$case: release.sh succeeded"
    fi
    grep -q "$expected" "$scratch/err" || fail "$case: release.sh said '$(cat "$scratch/err")'"
    still_earlier_release "$dist" || fail "$case: release.sh changed its dist folder: $(ls "$dist")"
    [ ! -d "$scratch/release-$case" ] || fail "$case: release.sh started building"
    signings=$(grep -c 'osslsigncode", \["osslsigncode", "sign"' "$scratch/$case.log" || true)
    [ "$signings" -eq 1 ] || fail "$case: the token was asked $signings times"
done <<EOF
wrong-pin signer wrong-pin - PIN incorrect
mismatched-key other pin signer.pem does not match the certificate
EOF

# A time-stamp server that stamps the check's probe and fails the files after
# it: CPack stops with the server named, and writes no archive.
start_timestamp_server answer-1
if (cd "$build" && TMPDIR="$scratch/tmp" VKT_SIGN_PKCS11_MODULE="$module" VKT_SIGN_PKCS11_KEY="$signer_key" \
    VKT_SIGN_PIN_FILE="$scratch/token/pin" VKT_SIGN_TIMESTAMP_URL="$timestamp_url" cpack -B "$scratch/refused") \
    >"$scratch/refused.log" 2>&1; then
    fail "CPack succeeded although the time-stamp server failed"
fi
grep -qF "time-stamp server $timestamp_url gave no time stamp (HTTP 500" "$scratch/refused.log" ||
    fail "CPack with a failing time-stamp server said: $(tail -5 "$scratch/refused.log")"
[ -z "$(find "$scratch/refused" -maxdepth 1 -name '*.zip')" ] || fail "CPack wrote a package although a time stamp failed"

[ "$failures" -eq 0 ] || exit 1
echo "Token-signed packages verify, stamped, with the PIN on no command line and the key in no file; a wrong PIN, a mismatched key and a failing time-stamp server stop the release"
