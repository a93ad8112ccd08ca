# Sourced by the signing tests: throw-away RFC 3161 servers on 127.0.0.1
# (timestamp-server.py), each stopped when the test ends.
#
#   start_timestamp_server CERTS SCRATCH MODE   sets timestamp_url to a new
#                                               server's address
#   stop_timestamp_servers                      stops every one started
timestamp_server_pids=""

start_timestamp_server() {
    _folder="$2/timestamp-$3"
    rm -rf "$_folder"
    mkdir -p "$_folder"
    cp "$1/tsa.pem" "$1/tsa.key" "$1/tsa.cnf" "$1/tsa-serial" "$_folder/"
    python3 "$(dirname "$0")/timestamp-server.py" "$_folder" "$_folder/port" "$3" \
        </dev/null >"$_folder/log" 2>&1 &
    timestamp_server_pids="$timestamp_server_pids $!"
    # It writes its port once it listens; a start that takes longer than this
    # margin is a broken machine, not a slow one.
    _tries=0
    while [ ! -s "$_folder/port" ]; do
        _tries=$((_tries + 1))
        if [ "$_tries" -gt 300 ] || ! kill -0 "$!" 2>/dev/null; then
            echo "FAIL: the $3 time-stamp server did not start: $(cat "$_folder/log")" >&2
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
