#!/bin/sh
# Signing with a throw-away CA: a DLL signed by scripts/sign.sh (PEM files and
# PKCS#12) verifies against the CA and fails once one byte changes; signed
# with a time stamp from a local authority it verifies after the signer's
# certificate has expired, and an unstamped one does not; a key that is not
# the certificate's, an expired certificate, a missing osslsigncode or a
# time-stamp server that fails stops sign.sh before it touches a file, and
# stops release.sh before it builds, with a message that names the cause and
# its dist folder as it was.
#
#   signing.sh DLL SOURCE_ROOT SCRATCH
set -eu
dll=$1 source_root=$2 scratch=$3
sign="$source_root/scripts/sign.sh"
. "$source_root/tests/package/signing-fixture.sh"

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

# Time-stamped by a local authority: the signature verifies with the
# authority's CA and carries its stamp, and it still verifies at a time after
# the signer's certificate has expired, when the unstamped one does not.
start_timestamp_server answer
cp "$dll" "$scratch/stamped.dll"
VKT_SIGN_CERT="$certs/signer.pem" VKT_SIGN_KEY="$certs/signer.key" VKT_SIGN_TIMESTAMP_URL="$timestamp_url" \
    bash "$sign" "$scratch/stamped.dll" >/dev/null || fail "sign.sh failed with a time-stamp server"
stamp_verifies() {
    osslsigncode verify -CAfile "$certs/ca.pem" -TSA-CAfile "$certs/tsa-ca.pem" "$@" >"$scratch/verify.log" 2>&1
}
stamp_verifies -in "$scratch/stamped.dll" || fail "the time-stamped DLL does not verify: $(cat "$scratch/verify.log")"
grep -q "Timestamp Server Signature verification: ok" "$scratch/verify.log" ||
    fail "the time-stamped DLL carries no verified time stamp"
expiry=$(openssl x509 -in "$certs/signer.pem" -noout -enddate | sed 's/^notAfter=//')
after_expiry=$(($(date -d "$expiry" +%s) + 86400))
stamp_verifies -time "$after_expiry" -in "$scratch/stamped.dll" ||
    fail "the time-stamped DLL does not verify after the certificate expired: $(tail -5 "$scratch/verify.log")"
if stamp_verifies -time "$after_expiry" -in "$scratch/pem.dll"; then
    fail "the unstamped DLL verifies after the certificate expired"
fi
grep -q "certificate has expired" "$scratch/verify.log" || fail "the unstamped DLL failed for another cause: $(tail -3 "$scratch/verify.log")"

# A time-stamp server that fails: answers with an error, with bytes that are
# no reply, never answers, or has gone away. sign.sh names it and leaves the
# file as it was; release.sh stops before it builds and leaves dist/ as it was.
start_timestamp_server gone
gone_url=$timestamp_url
stop_timestamp_servers
for mode in error garbage silent gone; do
    if [ "$mode" = gone ]; then
        timestamp_url=$gone_url
    else
        start_timestamp_server "$mode"
    fi
    cp "$dll" "$scratch/refused.dll"
    if VKT_SIGN_CERT="$certs/signer.pem" VKT_SIGN_KEY="$certs/signer.key" VKT_SIGN_TIMESTAMP_URL="$timestamp_url" \
        VKT_SIGN_TIMESTAMP_TIMEOUT=2 bash "$sign" "$scratch/refused.dll" </dev/null >/dev/null 2>"$scratch/err"; then
        fail "time-stamp server $mode: sign.sh signed"
    fi
    grep -qF "time-stamp server $timestamp_url" "$scratch/err" || fail "time-stamp server $mode: sign.sh said '$(cat "$scratch/err")'"
    cmp -s "$dll" "$scratch/refused.dll" || fail "time-stamp server $mode: sign.sh changed the file"

    dist="$scratch/dist-timestamp-$mode"
    earlier_release "$dist"
    if VKT_SIGN_CERT="$certs/signer.pem" VKT_SIGN_KEY="$certs/signer.key" VKT_SIGN_TIMESTAMP_URL="$timestamp_url" \
        VKT_SIGN_TIMESTAMP_TIMEOUT=2 VKT_RELEASE_DIST="$dist" VKT_RELEASE_BUILD="$scratch/release-timestamp-$mode" \
        bash "$source_root/scripts/release.sh" </dev/null >"$scratch/out" 2>"$scratch/err"; then
        fail "time-stamp server $mode: release.sh succeeded"
    fi
    grep -qF "time-stamp server $timestamp_url" "$scratch/err" ||
        fail "time-stamp server $mode: release.sh said '$(cat "$scratch/err")'"
    still_earlier_release "$dist" || fail "time-stamp server $mode: release.sh changed its dist folder: $(ls "$dist")"
    [ ! -d "$scratch/release-timestamp-$mode" ] || fail "time-stamp server $mode: release.sh started building"
    stop_timestamp_servers
done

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
echo "Signing verifies, a time stamp outlives the certificate, a changed byte is refused, unusable certificates, a failing time-stamp server and a missing tool stop sign.sh and release.sh"
