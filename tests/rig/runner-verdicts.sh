#!/bin/sh
# Checks the GoogleTest runner's verdict for each way a run can end, with a
# fake inner runner in place of Wine. Usage: runner-verdicts.sh GTEST_RUN FAKE
runner=$1
export VKT_WINE_RUN=$2
failures=0
while read -r case expected; do
    "$runner" "$case" >/dev/null 2>&1
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL: $case ended with $status, expected $expected"
        failures=$((failures + 1))
    fi
done <<'TABLE'
passed                  0
failed                  1
passed-then-segv        0
run-then-segv           139
failed-then-segv        139
passed-then-exit-5      5
exception-then-passed   1
exception-then-segv     139
debug-print-then-passed 0
cxx-throw-then-passed   0
cxx-throw-and-fault     1
cxx-throw-uncaught      99
passed-leaving-a-process 0
TABLE
# The runner passes the program's output through unchanged (test discovery
# reads it).
if [ "$("$runner" failed-then-segv 2>/dev/null)" != "$(printf '[  PASSED  ] 0 tests.\n[  FAILED  ] 1 test, listed below:')" ]; then
    echo "FAIL: the program's stdout did not pass through unchanged"
    failures=$((failures + 1))
fi
# A process the program leaves behind holds its output open; the runner ends
# with the program all the same, and passes its output on.
started=$(date +%s)
output=$("$runner" passed-leaving-a-process 2>/dev/null)
if [ $(($(date +%s) - started)) -ge 20 ]; then
    echo "FAIL: the runner waited for a process the program left behind"
    failures=$((failures + 1))
fi
if [ "$output" != "[  PASSED  ] 1 test." ]; then
    echo "FAIL: the output of a program that left a process behind was not passed on: $output"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
