#!/bin/sh
# Runs a command and succeeds only when it fails and its output holds the
# given text. Usage: expect-failure.sh TEXT COMMAND...
text=$1
shift
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -eq 0 ]; then
    echo "expect-failure: the run passed; it should have failed"
    exit 1
fi
printf '%s\n' "$output" | grep -qF -- "$text" || { echo "expect-failure: no '$text' in the output"; exit 1; }
echo "expect-failure: failed with status $status, as it should"
