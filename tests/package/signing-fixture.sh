# Sourced by the signing tests, once source_root and scratch are set: a fresh
# SCRATCH with a throw-away CA in $certs (make-certificates.sh), no signing
# variable of the caller's environment, and
#
#   fail TEXT                   counts a failure ($failures) and says it
#   start_timestamp_server MODE starts a throw-away RFC 3161 server on
#                               127.0.0.1 (timestamp-server.py) and sets
#                               timestamp_url to its address
#   stop_timestamp_servers      stops every one started (also at exit)
#   earlier_release DIST        a dist folder holding an earlier release
#   still_earlier_release DIST  whether it holds that, and only that
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
certs="$scratch/certs"
sh "$source_root/tests/package/make-certificates.sh" "$certs"
unset VKT_SIGN_CERT VKT_SIGN_KEY VKT_SIGN_PKCS12 VKT_SIGN_PASSWORD_FILE VKT_SIGN_TIMESTAMP_URL \
    VKT_SIGN_TIMESTAMP_TIMEOUT VKT_SIGN_PKCS11_MODULE VKT_SIGN_PKCS11_KEY VKT_SIGN_PKCS11_CERT \
    VKT_SIGN_PKCS11_ENGINE VKT_SIGN_PIN_FILE

timestamp_server_pids=""
start_timestamp_server() {
    _folder="$scratch/timestamp-$1"
    rm -rf "$_folder"
    mkdir -p "$_folder"
    cp "$certs/tsa.pem" "$certs/tsa.key" "$certs/tsa.cnf" "$certs/tsa-serial" "$_folder/"
    python3 "$source_root/tests/package/timestamp-server.py" "$_folder" "$_folder/port" "$1" \
        </dev/null >"$_folder/log" 2>&1 &
    timestamp_server_pids="$timestamp_server_pids $!"
    # It writes its port once it listens; a start that takes longer than this
    # margin is a broken machine, not a slow one.
    _tries=0
    while [ ! -s "$_folder/port" ]; do
        _tries=$((_tries + 1))
        if [ "$_tries" -gt 300 ] || ! kill -0 "$!" 2>/dev/null; then
            echo "FAIL: the $1 time-stamp server did not start: $(cat "$_folder/log")" >&2
            exit 1
        fi
        sleep 0.1
    done
    timestamp_url="http://127.0.0.1:$(cat "$_folder/port")/"
}
stop_timestamp_servers() {
    for _pid in $timestamp_server_pids; do
        kill "$_pid" 2>/dev/null || true
    done
    timestamp_server_pids=""
}
trap stop_timestamp_servers EXIT

earlier_release() {
    mkdir -p "$1"
    echo "an earlier release" >"$1/VKTUtil-0.9.0-gcc-x86.zip"
}
still_earlier_release() {
    [ "$(ls "$1")" = "VKTUtil-0.9.0-gcc-x86.zip" ] && [ "$(cat "$1/VKTUtil-0.9.0-gcc-x86.zip")" = "an earlier release" ]
}
