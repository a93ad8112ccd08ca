# Shared steps of the README commands. Sourced, not run.
set -euo pipefail

VKT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VKT_BUILD=${VKT_BUILD:-$VKT_ROOT/build}

VKT_MSVC_BUILD=${VKT_MSVC_BUILD:-$VKT_BUILD-msvc}
# The ABIs a command builds: GCC's (mingw-w64) and MSVC's (clang-cl).
VKT_ABIS=${VKT_ABIS:-gcc msvc}

vkt_packages=(g++-mingw-w64-i686 mingw-w64-i686-dev wine wine32:i386 cmake make googletest
              nlohmann-json3-dev catch2 nsis wixl msitools chromium python3
              clang-16 lld-16 llvm-16 libwine-dev:i386 xz-utils)
# The release's signing (a key in a token through OpenSSL's PKCS#11 engine) and
# its package tests (a software token, a tool to fill it, a trace of commands).
vkt_packages+=(osslsigncode openssl unzip libengine-pkcs11-openssl softhsm2 opensc strace)

vkt_install_missing() {
    local missing=()
    for package in "${vkt_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
    fi
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The build folder of an ABI.
vkt_build_folder() {
    case "$1" in
        gcc) echo "$VKT_BUILD" ;;
        msvc) echo "$VKT_MSVC_BUILD" ;;
        *) echo "unknown ABI: $1 (gcc or msvc)" >&2; return 1 ;;
    esac
}

# The toolchain folder of the MSVC-ABI build (import libraries, libc++; see
# scripts/msvc-toolchain.sh), set up once. VKT_MSVC_TOOLCHAIN lets several
# build folders share one.
vkt_msvc_toolchain() {
    echo "${VKT_MSVC_TOOLCHAIN:-$VKT_MSVC_BUILD/toolchain}"
}

# Sets vkt_toolchain to the CMake arguments of an ABI's toolchain, setting up
# the MSVC one first when it is asked for.
vkt_select_toolchain() {
    case "$1" in
        gcc) vkt_toolchain=(-DCMAKE_TOOLCHAIN_FILE="$VKT_ROOT/cmake/i686-w64-mingw32.cmake") ;;
        msvc)
            bash "$VKT_ROOT/scripts/msvc-toolchain.sh" "$(vkt_msvc_toolchain)"
            vkt_toolchain=(-DCMAKE_TOOLCHAIN_FILE="$VKT_ROOT/cmake/i686-pc-windows-msvc.cmake"
                           -DVKT_MSVC_TOOLCHAIN="$(vkt_msvc_toolchain)")
            ;;
        *) echo "unknown ABI: $1 (gcc or msvc)" >&2; return 1 ;;
    esac
}

# Inno Setup's compiler, installed once into a folder of its own (see
# scripts/innosetup.sh); both ABIs' builds use the one copy.
vkt_iscc() {
    bash "$VKT_ROOT/scripts/innosetup.sh" "${VKT_INNOSETUP:-$VKT_BUILD/tools/innosetup}"
}

# vkt_configure_and_build ABI FOLDER CMAKE_ARGS...: configures and builds one
# ABI's build in FOLDER.
vkt_configure_and_build() {
    local abi=$1 folder=$2
    shift 2
    vkt_select_toolchain "$abi"
    local iscc
    iscc=$(vkt_iscc)
    cmake -S "$VKT_ROOT" -B "$folder" "${vkt_toolchain[@]}" -DVKT_ISCC="$iscc" \
        -DCMAKE_BUILD_TYPE="${VKT_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
    cmake --build "$folder" -j"$(nproc)"
}

# A Wine prefix of this build, created once, with no display. Its roaming
# application-data folder follows %VKT_APPDATA_ROOT% so that tests and demos
# can point it at scratch folders.
vkt_prepare_wine() {
    export WINEPREFIX="${1:-$VKT_BUILD}/wineprefix"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml="
    unset DISPLAY
    if [ ! -f "$WINEPREFIX/.vkt-ready" ]; then
        wineboot -i </dev/null >/dev/null 2>&1 || true
        wineserver -w </dev/null >/dev/null 2>&1 || true
        wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
            /v AppData /t REG_EXPAND_SZ /d '%VKT_APPDATA_ROOT%' /f </dev/null >/dev/null 2>&1
        wineserver -w </dev/null >/dev/null 2>&1 || true
        touch "$WINEPREFIX/.vkt-ready"
    fi
    # No display driver at all: a GUI program such as an Inno Setup installer
    # then runs silently instead of failing to reach a display.
    if [ ! -f "$WINEPREFIX/.vkt-no-display" ]; then
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f </dev/null >/dev/null 2>&1
        # The desktop process (explorer.exe) picks its driver when it starts,
        # and the program above started it before the value was there: wait
        # for the prefix to shut down, so that the next start reads it.
        wineserver -w </dev/null >/dev/null 2>&1 || true
        touch "$WINEPREFIX/.vkt-no-display"
    fi
    # A persistent server keeps each test's start cheap and stops it holding
    # CTest's pipes open.
    wineserver -p </dev/null >/dev/null 2>&1 || true  # exit 2: one is already running
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

vkt_stop_wine() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
}
