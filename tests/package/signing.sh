#!/bin/sh
# Signing with a throw-away CA: a DLL signed by scripts/sign.sh (PEM files and
# PKCS#12) verifies against the CA and fails once one byte changes; a key that
# is not the certificate's, an expired certificate or a missing osslsigncode
# stops sign.sh before it touches a file, and stops release.sh before it
# builds, with a message that names the cause and no package left in its dist
# folder.
#
#   signing.sh DLL SOURCE_ROOT SCRATCH
set -eu
dll=$1 source_root=$2 scratch=$3
sign="$source_root/scripts/sign.sh"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
certs="$scratch/certs"
sh "$source_root/tests/package/make-certificates.sh" "$certs"
unset VKT_SIGN_CERT VKT_SIGN_KEY VKT_SIGN_PKCS12 VKT_SIGN_PASSWORD_FILE VKT_SIGN_TIMESTAMP_URL

verifies() {
    osslsigncode verify -CAfile "$certs/ca.pem" -in "$1" >"$scratch/verify.log" 2>&1
}

# Signed with each form of the credentials, the signature verifies.
cp "$dll" "$scratch/pem.dll"
cp "$dll" "$scratch/p12.dll"
VKT_SIGN_CERT="$certs/signer.pem" VKT_SIGN_KEY="$certs/signer.key" bash "$sign" "$scratch/pem.dll" >/dev/null ||
    fail "sign.sh failed with a PEM certificate and key"
VKT_SIGN_PKCS12="$certs/signer.p12" VKT_SIGN_PASSWORD_FILE="$certs/password" bash "$sign" "$scratch/p12.dll" >/dev/null ||
    fail "sign.sh failed with a PKCS#12 file"
for signed in pem p12; do
    verifies "$scratch/$signed.dll" || fail "the $signed-signed DLL does not verify: $(cat "$scratch/verify.log")"
    grep -q "Message digest algorithm  : SHA256" "$scratch/verify.log" || fail "the $signed signature is not SHA-256"
done
# Unsigned, it does not verify: the check above is not vacuous.
verifies "$dll" && fail "the unsigned DLL verifies"

# One byte changed in the code (past the headers, far from the signature at the end).
cp "$scratch/pem.dll" "$scratch/changed.dll"
byte=$(od -An -tu1 -j 4096 -N 1 "$scratch/changed.dll" | tr -d ' ')
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of="$scratch/changed.dll" bs=1 seek=4096 conv=notrunc 2>/dev/null
cmp -s "$scratch/pem.dll" "$scratch/changed.dll" && fail "the byte was not changed"
verifies "$scratch/changed.dll" && fail "a DLL with one byte changed still verifies"

# Unusable credentials: sign.sh names the cause and leaves the file as it was;
# release.sh stops before building and leaves no package.
while read -r case cert key expected; do
    cp "$dll" "$scratch/refused.dll"
    if VKT_SIGN_CERT="$certs/$cert" VKT_SIGN_KEY="$certs/$key" bash "$sign" "$scratch/refused.dll" </dev/null 2>"$scratch/err"; then
        fail "$case: sign.sh signed"
    fi
    grep -q "$expected" "$scratch/err" || fail "$case: sign.sh said '$(cat "$scratch/err")'"
    cmp -s "$dll" "$scratch/refused.dll" || fail "$case: sign.sh changed the file"

    dist="$scratch/dist-$case"
    if VKT_SIGN_CERT="$certs/$cert" VKT_SIGN_KEY="$certs/$key" VKT_RELEASE_DIST="$dist" \
        VKT_RELEASE_BUILD="$scratch/release-$case" bash "$source_root/scripts/release.sh" </dev/null >"$scratch/out" 2>"$scratch/err"; then
        fail "$case: release.sh succeeded"
    fi
    grep -q "$expected" "$scratch/err" || fail "$case: release.sh said '$(cat "$scratch/err")'"
    [ -z "$(find "$dist" "$scratch/release-$case" -name '*.zip' 2>/dev/null)" ] || fail "$case: release.sh left a package"
    [ ! -d "$scratch/release-$case" ] || fail "$case: release.sh started building"
done <<EOF
mismatched-key signer.pem other.key does not match the certificate
expired-certificate expired.pem signer.key has expired
EOF

# Without osslsigncode on the PATH both stop and name it.
mkdir "$scratch/path"
for tool in /usr/bin/* /bin/*; do
    name=${tool##*/}
    [ "$name" = osslsigncode ] || [ -e "$scratch/path/$name" ] || ln -s "$tool" "$scratch/path/$name"
done
for command in "sign.sh $scratch/refused.dll" release.sh; do
    script=${command%% *}
    # $command is split into the script and its argument on purpose.
    if PATH="$scratch/path" VKT_SIGN_CERT="$certs/signer.pem" VKT_SIGN_KEY="$certs/signer.key" \
        VKT_RELEASE_DIST="$scratch/dist-no-tool" VKT_RELEASE_BUILD="$scratch/release-no-tool" \
        bash "$source_root/scripts/"$command </dev/null >"$scratch/out" 2>"$scratch/err"; then
        fail "$script succeeded without osslsigncode"
    fi
    grep -q "osslsigncode is missing" "$scratch/err" || fail "$script without osslsigncode said '$(cat "$scratch/err")'"
done
[ ! -d "$scratch/release-no-tool" ] || fail "release.sh started building without osslsigncode"

[ "$failures" -eq 0 ] || exit 1
echo "Signing verifies, a changed byte is refused, unusable certificates and a missing tool stop sign.sh and release.sh"
