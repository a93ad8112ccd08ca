#!/bin/sh
# Checks that the MSVC toolchain's set-up stops with a message naming what is
# missing, and leaves nothing a build would take for finished.
# Usage: setup-failures.sh SCRIPT SCRATCH
script=$1
scratch=$2
failures=0
rm -rf "$scratch" && mkdir -p "$scratch"

expect_failure() {  # name, expected text, command...
    name=$1 expected=$2
    shift 2
    output=$("$@" 2>&1)
    status=$?
    if [ "$status" -eq 0 ]; then
        echo "FAIL: $name: the set-up succeeded"
        failures=$((failures + 1))
    elif ! printf '%s\n' "$output" | grep -qF "$expected"; then
        echo "FAIL: $name: the message does not say \"$expected\": $output"
        failures=$((failures + 1))
    fi
}

expect_failure "no clang" "install the Debian package clang-16" \
    env VKT_LLVM_BIN="$scratch/no-llvm" bash "$script" "$scratch/a"
expect_failure "no Wine headers" "install the Debian package libwine-dev:i386" \
    env VKT_WINE_INCLUDE="$scratch/no-wine" bash "$script" "$scratch/b"
# A mirror that refuses the connection: the fetch fails after the import
# libraries were made, and no libc++ counts as built.
expect_failure "unreachable archive" "could not read the source lists" \
    env VKT_DEBIAN_MIRROR=http://127.0.0.1:9/debian bash "$script" "$scratch/c"
if [ -e "$scratch/c/libcxx/.built" ] || [ -e "$scratch/c/libcxx" ]; then
    echo "FAIL: a failed fetch left a libc++ folder behind"
    failures=$((failures + 1))
fi
[ -f "$scratch/c/lib/kernel32.lib" ] || { echo "FAIL: the import libraries were not made"; failures=$((failures + 1)); }
rm -rf "$scratch"
[ "$failures" -eq 0 ]
