#!/usr/bin/env bash
# Authenticode-signs Windows binaries in place (SHA-256) with osslsigncode,
# with the key the environment names, in one of two forms.
#
# A key in a token (PKCS#11), as a publicly trusted code-signing certificate
# requires:
#   VKT_SIGN_PKCS11_MODULE        the token's PKCS#11 module (a .so)
#   VKT_SIGN_PKCS11_KEY           the key's PKCS#11 URI, e.g.
#                                 pkcs11:token=Release;object=signing;type=private
#   VKT_SIGN_PIN_FILE             the file that holds the token's PIN, read by
#                                 osslsigncode itself: the PIN is on no command
#                                 line and in no environment
#   VKT_SIGN_CERT                 optional: the certificate (PEM, its chain may
#                                 follow it in the file); without it, the
#                                 token's certificate VKT_SIGN_PKCS11_CERT
#                                 (default: the key's URI with type=cert)
#   VKT_SIGN_PKCS11_ENGINE        optional: OpenSSL's PKCS#11 engine (default:
#                                 that of libengine-pkcs11-openssl)
#
# A key file, for test certificates:
#   VKT_SIGN_CERT, VKT_SIGN_KEY   the certificate (PEM, its chain may follow it
#                                 in the file) and its private key (PEM)
#   VKT_SIGN_PKCS12               or both in one PKCS#12 file
#   VKT_SIGN_PASSWORD_FILE        the password of the key or the PKCS#12 file
#                                 (optional: none for an unencrypted key)
#
# Either form:
#   VKT_SIGN_TIMESTAMP_URL        optional RFC 3161 time-stamp server; a file
#                                 it gives no time stamp for is not signed
#   VKT_SIGN_TIMESTAMP_TIMEOUT    seconds it has to answer (default 60)
#
#   sign.sh --wanted              exit 0 when the environment asks for signing
#   sign.sh --check               check the signer only
#   sign.sh FILE...               check it, then sign each file
#
# The check signs a small probe image in a scratch folder with exactly what
# the files will be signed with: a wrong PIN or password, a key the
# certificate does not match, a certificate that has expired or is not yet
# valid, a missing tool or file, or a time-stamp server that fails stops it
# with a message naming the cause (exit 2) before any file is touched. After
# a wrong PIN the token is not asked again: tokens lock after a few.
# Without a key nothing is signed, and the script says so and succeeds.
set -euo pipefail

fail() {
    echo "sign.sh: $*" >&2
    exit 2
}

token_wanted() { [ -n "${VKT_SIGN_PKCS11_MODULE:-}${VKT_SIGN_PKCS11_KEY:-}" ]; }
key_file_wanted() { [ -n "${VKT_SIGN_KEY:-}${VKT_SIGN_PKCS12:-}" ]; }

if [ "${1:-}" = "--wanted" ]; then
    token_wanted || key_file_wanted || [ -n "${VKT_SIGN_CERT:-}" ]
    exit
fi
if ! token_wanted && ! key_file_wanted && [ -z "${VKT_SIGN_CERT:-}" ]; then
    echo "sign.sh: no key given (VKT_SIGN_PKCS11_MODULE and VKT_SIGN_PKCS11_KEY, VKT_SIGN_CERT and VKT_SIGN_KEY, or VKT_SIGN_PKCS12): not signed"
    exit 0
fi
for tool in openssl osslsigncode python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (Debian package $tool)"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vkt-sign.XXXXXX")
chmod 700 "$scratch"
trap 'rm -rf "$scratch"' EXIT

# readable VARIABLE WHAT: the file the variable names can be read.
readable() {
    [ -n "${!1:-}" ] || fail "$1 is not set: $2"
    [ -f "${!1}" ] && [ -r "${!1}" ] || fail "$2 ${!1} ($1) cannot be read"
}

# The signer: osslsigncode's arguments (signer), the certificate to check
# (cert, empty when it comes from the token) and the names shown in messages.
password=()
if token_wanted; then
    ! key_file_wanted || fail "give either a token (VKT_SIGN_PKCS11_MODULE, VKT_SIGN_PKCS11_KEY) or a key file, not both"
    [ -n "${VKT_SIGN_PKCS11_MODULE:-}" ] || fail "VKT_SIGN_PKCS11_KEY is set but VKT_SIGN_PKCS11_MODULE is not"
    [ -n "${VKT_SIGN_PKCS11_KEY:-}" ] || fail "VKT_SIGN_PKCS11_MODULE is set but VKT_SIGN_PKCS11_KEY is not"
    [ -f "$VKT_SIGN_PKCS11_MODULE" ] || fail "the PKCS#11 module $VKT_SIGN_PKCS11_MODULE does not exist"
    engine=${VKT_SIGN_PKCS11_ENGINE:-$(openssl version -e | sed -n 's/^ENGINESDIR: "\(.*\)"$/\1/p')/pkcs11.so}
    [ -f "$engine" ] || fail "OpenSSL's PKCS#11 engine $engine is missing (Debian package libengine-pkcs11-openssl)"
    case "$VKT_SIGN_PKCS11_KEY" in
        *pin-value=*) fail "VKT_SIGN_PKCS11_KEY holds the PIN (pin-value), which would be on osslsigncode's command line: put it in VKT_SIGN_PIN_FILE" ;;
        pkcs11:*) ;;
        *) fail "VKT_SIGN_PKCS11_KEY is not a PKCS#11 URI (pkcs11:token=...;object=...;type=private): $VKT_SIGN_PKCS11_KEY" ;;
    esac
    [ -n "${VKT_SIGN_PIN_FILE:-}" ] ||
        fail "VKT_SIGN_PIN_FILE is not set: the token's PIN is read from a file only, never from a command line or the environment"
    readable VKT_SIGN_PIN_FILE "the PIN file"
    [ -s "$VKT_SIGN_PIN_FILE" ] || fail "the PIN file $VKT_SIGN_PIN_FILE is empty"
    if [ -n "$(find "$VKT_SIGN_PIN_FILE" -perm /077)" ]; then
        echo "sign.sh: warning: the PIN file $VKT_SIGN_PIN_FILE can be read by others than its owner (chmod 600)" >&2
    fi
    signer=(-pkcs11engine "$engine" -pkcs11module "$VKT_SIGN_PKCS11_MODULE" -key "$VKT_SIGN_PKCS11_KEY")
    shown_key=$VKT_SIGN_PKCS11_KEY
    if [ -n "${VKT_SIGN_CERT:-}" ]; then
        readable VKT_SIGN_CERT "the certificate"
        cert=$VKT_SIGN_CERT
        signer+=(-certs "$VKT_SIGN_CERT")
    else
        # The key's path attributes with type=cert; its query (after '?') kept.
        key_path=${VKT_SIGN_PKCS11_KEY%%\?*}
        key_query=${VKT_SIGN_PKCS11_KEY#"$key_path"}
        key_path=$(printf '%s' "${key_path#pkcs11:}" | tr ';' '\n' | grep -v '^type=' | paste -sd';' -)
        VKT_SIGN_PKCS11_CERT=${VKT_SIGN_PKCS11_CERT:-pkcs11:${key_path:+$key_path;}type=cert$key_query}
        cert=""
        signer+=(-pkcs11cert "$VKT_SIGN_PKCS11_CERT")
    fi
    shown_cert=${VKT_SIGN_CERT:-$VKT_SIGN_PKCS11_CERT}
    secret=(-readpass "$VKT_SIGN_PIN_FILE")
elif [ -n "${VKT_SIGN_PKCS12:-}" ]; then
    [ -z "${VKT_SIGN_CERT:-}${VKT_SIGN_KEY:-}" ] ||
        fail "give either VKT_SIGN_PKCS12 or VKT_SIGN_CERT and VKT_SIGN_KEY, not both"
    readable VKT_SIGN_PKCS12 "the PKCS#12 file"
    password=(-passin pass:)
    secret=(-pass "")
    if [ -n "${VKT_SIGN_PASSWORD_FILE:-}" ]; then
        readable VKT_SIGN_PASSWORD_FILE "the password file"
        password=(-passin "file:$VKT_SIGN_PASSWORD_FILE")
        secret=(-readpass "$VKT_SIGN_PASSWORD_FILE")
    fi
    cert="$scratch/cert.pem"
    openssl pkcs12 -in "$VKT_SIGN_PKCS12" "${password[@]}" -nokeys -clcerts -out "$cert" 2>"$scratch/err" ||
        fail "cannot read the certificate from $VKT_SIGN_PKCS12 (wrong password?): $(head -1 "$scratch/err")"
    # The key's public half only, through a pipe: the key itself touches no file.
    openssl pkcs12 -in "$VKT_SIGN_PKCS12" "${password[@]}" -nocerts -nodes 2>"$scratch/err" |
        openssl pkey -pubout >"$scratch/key.pub" 2>>"$scratch/err" ||
        fail "cannot read the key from $VKT_SIGN_PKCS12 (wrong password?): $(head -1 "$scratch/err")"
    signer=(-pkcs12 "$VKT_SIGN_PKCS12")
    shown_cert=$VKT_SIGN_PKCS12
    shown_key=$VKT_SIGN_PKCS12
else
    [ -n "${VKT_SIGN_CERT:-}" ] || fail "VKT_SIGN_KEY is set but VKT_SIGN_CERT is not"
    [ -n "${VKT_SIGN_KEY:-}" ] ||
        fail "VKT_SIGN_CERT is set but neither VKT_SIGN_KEY nor VKT_SIGN_PKCS11_MODULE and VKT_SIGN_PKCS11_KEY"
    readable VKT_SIGN_CERT "the certificate"
    readable VKT_SIGN_KEY "the key"
    secret=()
    if [ -n "${VKT_SIGN_PASSWORD_FILE:-}" ]; then
        readable VKT_SIGN_PASSWORD_FILE "the password file"
        password=(-passin "file:$VKT_SIGN_PASSWORD_FILE")
        secret=(-readpass "$VKT_SIGN_PASSWORD_FILE")
    fi
    cert=$VKT_SIGN_CERT
    signer=(-certs "$VKT_SIGN_CERT" -key "$VKT_SIGN_KEY")
    openssl pkey -in "$VKT_SIGN_KEY" "${password[@]}" -pubout >"$scratch/key.pub" 2>"$scratch/err" ||
        fail "$VKT_SIGN_KEY holds no readable private key (wrong password?): $(head -1 "$scratch/err")"
    shown_cert=$VKT_SIGN_CERT
    shown_key=$VKT_SIGN_KEY
fi

# check_dates CERT: the certificate is valid now.
check_dates() {
    openssl x509 -in "$1" -noout >/dev/null 2>"$scratch/err" ||
        fail "$shown_cert holds no readable certificate: $(head -1 "$scratch/err")"
    subject=$(openssl x509 -in "$1" -noout -subject -nameopt oneline | sed 's/^subject= *//')
    openssl x509 -in "$1" -noout -checkend 0 >/dev/null ||
        fail "the certificate $shown_cert ($subject) has expired: $(openssl x509 -in "$1" -noout -enddate)"
    local not_before
    not_before=$(openssl x509 -in "$1" -noout -startdate | sed 's/^notBefore=//')
    [ "$(date -d "$not_before" +%s)" -le "$(date +%s)" ] ||
        fail "the certificate $shown_cert ($subject) is not valid before $not_before"
}

# A key file is compared with its certificate by OpenSSL, which names a wrong
# password and a mismatch plainly; a token's key is checked by the probe.
if [ -n "$cert" ]; then
    check_dates "$cert"
fi
if [ -f "$scratch/key.pub" ]; then
    openssl x509 -in "$cert" -noout -pubkey >"$scratch/cert.pub"
    cmp -s "$scratch/cert.pub" "$scratch/key.pub" ||
        fail "the key $shown_key does not match the certificate $shown_cert"
fi

timestamp=()
time_limit=()
if [ -n "${VKT_SIGN_TIMESTAMP_URL:-}" ]; then
    limit=${VKT_SIGN_TIMESTAMP_TIMEOUT:-60}
    [[ "$limit" =~ ^[1-9][0-9]*$ ]] || fail "VKT_SIGN_TIMESTAMP_TIMEOUT is not a number of seconds: $limit"
    command -v timeout >/dev/null || fail "timeout is missing (Debian package coreutils)"
    timestamp=(-ts "$VKT_SIGN_TIMESTAMP_URL")
    # osslsigncode waits for the server without a limit of its own.
    time_limit=(timeout -k 5 "$limit")
fi

# sign_one FILE OUT [SHOWN]: signs FILE into OUT, or stops with the cause,
# naming the file as SHOWN. Its standard input is closed, so that nothing can
# ask for a PIN on screen.
sign_one() {
    local status=0 shown=${3:-$1}
    "${time_limit[@]}" osslsigncode sign "${signer[@]}" "${secret[@]}" "${timestamp[@]}" -h sha256 -n VKTUtil \
        -in "$1" -out "$2" </dev/null >"$scratch/log" 2>&1 || status=$?
    [ "$status" -ne 0 ] || return 0
    rm -f "$2"
    local log="$scratch/log"
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        fail "the time-stamp server $VKT_SIGN_TIMESTAMP_URL did not answer within $limit s: $shown is not signed"
    elif grep -q "PIN incorrect" "$log"; then
        fail "the PIN in $VKT_SIGN_PIN_FILE is not the token's (PIN incorrect); not tried again, as tokens lock after a few wrong PINs"
    elif grep -q "PIN locked" "$log"; then
        fail "the token's PIN is locked: unlock it with the token's own tool (its SO PIN)"
    elif grep -q "Failed to read password" "$log"; then
        fail "cannot read the PIN or password from ${VKT_SIGN_PIN_FILE:-${VKT_SIGN_PASSWORD_FILE:-}}"
    elif grep -q "consistency of a private key" "$log"; then
        fail "the key $shown_key does not match the certificate $shown_cert"
    elif grep -q "certificate was not found" "$log"; then
        fail "the certificate $shown_cert is not in the token: name it with VKT_SIGN_PKCS11_CERT, or give it as a file in VKT_SIGN_CERT"
    elif grep -q "private key was not found" "$log"; then
        fail "$shown_key is not in the token (see: pkcs11-tool --module $VKT_SIGN_PKCS11_MODULE --list-objects)"
    elif grep -q "RFC 3161 timestamping failed" "$log"; then
        local cause="no answer"
        if grep -q "code=[0-9]" "$log"; then
            cause="HTTP $(grep -o -m1 'code=[0-9]*, reason=[^:]*' "$log" | sed 's/^code=//; s/, reason=/ /')"
        elif grep -q "Connection refused" "$log"; then
            cause="connection refused"
        elif grep -q "Failed to convert timestamp reply" "$log"; then
            cause="its answer is no time-stamp reply"
        fi
        fail "the time-stamp server $VKT_SIGN_TIMESTAMP_URL gave no time stamp ($cause): $shown is not signed"
    fi
    fail "osslsigncode could not sign $shown: $(grep -v '^Engine "pkcs11" set' "$log" | tail -3)"
}

# The probe: a minimal i386 image (headers and one section of a single RET),
# signed as the files will be.
python3 - "$scratch/probe.exe" <<'PROBE'
import struct, sys
image = bytearray(0x400)
image[0:2] = b"MZ"
struct.pack_into("<I", image, 0x3C, 0x40)
image[0x40:0x44] = b"PE\0\0"
struct.pack_into("<HHIIIHH", image, 0x44, 0x14C, 1, 0, 0, 0, 0xE0, 0x0102)
struct.pack_into("<HBBIIIIII", image, 0x58, 0x10B, 1, 0, 0x200, 0, 0, 0x1000, 0x1000, 0x1000)
struct.pack_into("<IIIHHHHHHIIIIHHIIIIII", image, 0x74, 0x400000, 0x1000, 0x200, 6, 0, 0, 0, 6, 0, 0,
                 0x2000, 0x200, 0, 3, 0, 0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
struct.pack_into("<8sIIIIIIHHI", image, 0x138, b".text", 1, 0x1000, 0x200, 0x200, 0, 0, 0, 0, 0x60000020)
image[0x200] = 0xC3
open(sys.argv[1], "wb").write(image)
PROBE
sign_one "$scratch/probe.exe" "$scratch/probe-signed.exe" "the probe image of the check"
if [ -z "$cert" ]; then
    # The token's certificate, as the probe's signature carries it.
    osslsigncode extract-signature -pem -in "$scratch/probe-signed.exe" -out "$scratch/probe.p7" >/dev/null 2>&1 &&
        openssl pkcs7 -in "$scratch/probe.p7" -print_certs -out "$scratch/token-cert.pem" 2>/dev/null ||
        fail "cannot read $shown_cert from the probe's signature"
    check_dates "$scratch/token-cert.pem"
fi
stamped=""
[ -z "${VKT_SIGN_TIMESTAMP_URL:-}" ] || stamped=", time-stamped by $VKT_SIGN_TIMESTAMP_URL"

if [ "${1:-}" = "--check" ]; then
    echo "sign.sh: $shown_key, certificate $subject, valid until $(openssl x509 -in "${cert:-$scratch/token-cert.pem}" -noout -enddate | sed 's/^notAfter=//')$stamped"
    exit 0
fi

for file in "$@"; do
    [ -f "$file" ] || fail "$file does not exist"
done
for file in "$@"; do
    sign_one "$file" "$scratch/signed"
    cat "$scratch/signed" >"$file"
    rm -f "$scratch/signed"
    echo "sign.sh: signed $file ($subject$stamped)"
done
