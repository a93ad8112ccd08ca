#!/usr/bin/env bash
# Authenticode-signs Windows binaries in place (SHA-256) with osslsigncode,
# with the certificate the environment names:
#
#   VKT_SIGN_CERT, VKT_SIGN_KEY   the certificate (PEM, its chain may follow it
#                                 in the file) and its private key (PEM)
#   VKT_SIGN_PKCS12               or both in one PKCS#12 file
#   VKT_SIGN_PASSWORD_FILE        the password of the key or the PKCS#12 file
#                                 (optional: none for an unencrypted key)
#   VKT_SIGN_TIMESTAMP_URL        optional RFC 3161 time-stamp server
#
#   sign.sh --check               check the certificate and key only
#   sign.sh FILE...               check them, then sign each file
#
# Without VKT_SIGN_CERT, VKT_SIGN_KEY and VKT_SIGN_PKCS12 nothing is signed,
# and the script says so and succeeds. A certificate that does not match its
# key, is expired or not yet valid, or a missing tool or file stops it with a
# message naming it (exit 2), before any file is touched.
set -euo pipefail

fail() {
    echo "sign.sh: $*" >&2
    exit 2
}

vkt_sign_wanted() {
    [ -n "${VKT_SIGN_CERT:-}${VKT_SIGN_KEY:-}${VKT_SIGN_PKCS12:-}" ]
}

if ! vkt_sign_wanted; then
    echo "sign.sh: no certificate given (VKT_SIGN_CERT and VKT_SIGN_KEY, or VKT_SIGN_PKCS12): not signed"
    exit 0
fi
for tool in openssl osslsigncode; do
    command -v "$tool" >/dev/null || fail "$tool is missing (Debian package $tool)"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vkt-sign.XXXXXX")
chmod 700 "$scratch"
trap 'rm -rf "$scratch"' EXIT

password=()
if [ -n "${VKT_SIGN_PASSWORD_FILE:-}" ]; then
    [ -r "$VKT_SIGN_PASSWORD_FILE" ] || fail "the password file $VKT_SIGN_PASSWORD_FILE cannot be read"
    password=(-passin "file:$VKT_SIGN_PASSWORD_FILE")
fi

# cert and key: PEM files to check, whichever form the credentials come in.
if [ -n "${VKT_SIGN_PKCS12:-}" ]; then
    [ -z "${VKT_SIGN_CERT:-}${VKT_SIGN_KEY:-}" ] ||
        fail "give either VKT_SIGN_PKCS12 or VKT_SIGN_CERT and VKT_SIGN_KEY, not both"
    [ -r "$VKT_SIGN_PKCS12" ] || fail "the PKCS#12 file $VKT_SIGN_PKCS12 cannot be read"
    [ ${#password[@]} -gt 0 ] || password=(-passin pass:)
    cert="$scratch/cert.pem"
    key="$scratch/key.pem"
    openssl pkcs12 -in "$VKT_SIGN_PKCS12" "${password[@]}" -nokeys -clcerts -out "$cert" 2>"$scratch/err" ||
        fail "cannot read the certificate from $VKT_SIGN_PKCS12 (wrong password?): $(head -1 "$scratch/err")"
    openssl pkcs12 -in "$VKT_SIGN_PKCS12" "${password[@]}" -nocerts -nodes -out "$key" 2>"$scratch/err" ||
        fail "cannot read the key from $VKT_SIGN_PKCS12 (wrong password?): $(head -1 "$scratch/err")"
    signer=(-pkcs12 "$VKT_SIGN_PKCS12")
    shown_cert=$VKT_SIGN_PKCS12
    shown_key=$VKT_SIGN_PKCS12
else
    [ -n "${VKT_SIGN_CERT:-}" ] || fail "VKT_SIGN_KEY is set but VKT_SIGN_CERT is not"
    [ -n "${VKT_SIGN_KEY:-}" ] || fail "VKT_SIGN_CERT is set but VKT_SIGN_KEY is not"
    [ -r "$VKT_SIGN_CERT" ] || fail "the certificate $VKT_SIGN_CERT cannot be read"
    [ -r "$VKT_SIGN_KEY" ] || fail "the key $VKT_SIGN_KEY cannot be read"
    cert=$VKT_SIGN_CERT
    key=$VKT_SIGN_KEY
    signer=(-certs "$VKT_SIGN_CERT" -key "$VKT_SIGN_KEY")
    shown_cert=$VKT_SIGN_CERT
    shown_key=$VKT_SIGN_KEY
fi

openssl x509 -in "$cert" -noout -pubkey >"$scratch/cert.pub" 2>"$scratch/err" ||
    fail "$shown_cert holds no readable certificate: $(head -1 "$scratch/err")"
openssl pkey -in "$key" "${password[@]}" -pubout >"$scratch/key.pub" 2>"$scratch/err" ||
    fail "$shown_key holds no readable private key (wrong password?): $(head -1 "$scratch/err")"
cmp -s "$scratch/cert.pub" "$scratch/key.pub" ||
    fail "the key $shown_key does not match the certificate $shown_cert"
subject=$(openssl x509 -in "$cert" -noout -subject -nameopt oneline | sed 's/^subject= *//')
openssl x509 -in "$cert" -noout -checkend 0 >/dev/null ||
    fail "the certificate $shown_cert ($subject) has expired: $(openssl x509 -in "$cert" -noout -enddate)"
not_before=$(openssl x509 -in "$cert" -noout -startdate | sed 's/^notBefore=//')
[ "$(date -d "$not_before" +%s)" -le "$(date +%s)" ] ||
    fail "the certificate $shown_cert ($subject) is not valid before $not_before"

if [ "${1:-}" = "--check" ]; then
    echo "sign.sh: certificate $subject, valid until $(openssl x509 -in "$cert" -noout -enddate | sed 's/^notAfter=//')"
    exit 0
fi

# osslsigncode reads the password itself; the PKCS#12 one may be empty.
signer_password=()
if [ -n "${VKT_SIGN_PASSWORD_FILE:-}" ]; then
    signer_password=(-readpass "$VKT_SIGN_PASSWORD_FILE")
elif [ -n "${VKT_SIGN_PKCS12:-}" ]; then
    signer_password=(-pass "")
fi
timestamp=()
[ -z "${VKT_SIGN_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$VKT_SIGN_TIMESTAMP_URL")

for file in "$@"; do
    [ -f "$file" ] || fail "$file does not exist"
    osslsigncode sign "${signer[@]}" "${signer_password[@]}" "${timestamp[@]}" -h sha256 -n VKTUtil \
        -in "$file" -out "$scratch/signed" >"$scratch/log" 2>&1 ||
        fail "osslsigncode could not sign $file: $(tail -3 "$scratch/log")"
    cat "$scratch/signed" >"$file"
    rm -f "$scratch/signed"
    echo "sign.sh: signed $file ($subject)"
done
