#!/bin/sh
# Plays the part of wine-run for the runner's verdict checks: prints what a
# GoogleTest program would, then ends as the case says.
case "$1" in
    passed-then-segv)         echo "[  PASSED  ] 1 test."; kill -SEGV $$ ;;
    run-then-segv)            echo "[ RUN      ] Case.Name"; kill -SEGV $$ ;;
    failed-then-segv)         printf '[  PASSED  ] 0 tests.\n[  FAILED  ] 1 test, listed below:\n'; kill -SEGV $$ ;;
    passed-then-exit-5)       echo "[  PASSED  ] 1 test."; exit 5 ;;
    exception-then-passed)    echo "0124:warn:seh:dispatch_exception EXCEPTION_ACCESS_VIOLATION exception (code=c0000005) raised" >&2
                              echo "[  PASSED  ] 1 test."; exit 0 ;;
    exception-then-segv)      echo "0124:warn:seh:dispatch_exception EXCEPTION_ACCESS_VIOLATION exception (code=c0000005) raised" >&2
                              echo "[  PASSED  ] 1 test."; kill -SEGV $$ ;;
    cxx-throw-then-passed)    echo "0124:warn:seh:dispatch_exception EXCEPTION_WINE_CXX_EXCEPTION exception (code=e06d7363) raised" >&2
                              echo "[  PASSED  ] 1 test."; exit 0 ;;
    cxx-throw-and-fault)      echo "0124:warn:seh:dispatch_exception EXCEPTION_WINE_CXX_EXCEPTION exception (code=e06d7363) raised" >&2
                              echo "0124:warn:seh:dispatch_exception EXCEPTION_ACCESS_VIOLATION exception (code=c0000005) raised" >&2
                              echo "[  PASSED  ] 1 test."; exit 0 ;;
    cxx-throw-uncaught)       echo "0124:warn:seh:dispatch_exception EXCEPTION_WINE_CXX_EXCEPTION exception (code=e06d7363) raised" >&2
                              echo "[ RUN      ] Case.Name"; exit 99 ;;
    debug-print-then-passed)  echo "0124:warn:seh:dispatch_exception \"text\"" >&2
                              echo "[  PASSED  ] 1 test."; exit 0 ;;
    passed)                   echo "[  PASSED  ] 1 test."; exit 0 ;;
    passed-leaving-a-process) sleep 30 & echo "[  PASSED  ] 1 test."; exit 0 ;;
    failed)                   echo "[  FAILED  ] 1 test, listed below:"; exit 1 ;;
    *)                        echo "fake-wine-run: unknown case $1" >&2; exit 2 ;;
esac
