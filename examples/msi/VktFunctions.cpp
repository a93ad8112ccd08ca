/*
 * Resolves the library's exports into typed function pointers. A table pairs each function with
 * its mangled name in both ABIs; Find picks one ABI, looks up the whole table and only then fills
 * the members. The pointers hold only while the library stays loaded.
 */
#include "VktFunctions.h"

#include <cstddef>

namespace {

// One export under its MSVC and its GCC name (tests/imports/MsvcExports.txt;
// i686-w64-mingw32-objdump -p for GCC's).
struct ExportNames {
    const wchar_t* function;
    const char* msvc;
    const char* gcc;
};

// Find takes these rows by position, so a row added or moved here needs the matching index changed
// there. Row 0 also decides the ABI.
constexpr ExportNames kNames[] = {
    {L"Initialize", "?Initialize@VKTUtil@@SA_NPB_W_N@Z", "_ZN7VKTUtil10InitializeEPKwb"},
    {L"Destroy", "?Destroy@VKTUtil@@SAXXZ", "_ZN7VKTUtil7DestroyEv"},
    {L"AddAttributeToSetup", "?AddAttributeToSetup@VKTUtil@@SA_NPB_W0@Z",
     "_ZN7VKTUtil19AddAttributeToSetupEPKwS1_"},
    {L"AddSolutionOverErrorAttribute", "?AddSolutionOverErrorAttribute@VKTUtil@@SA_NPB_WH@Z",
     "_ZN7VKTUtil29AddSolutionOverErrorAttributeEPKwi"},
    {L"InstallBegin", "?InstallBegin@VKTUtil@@SAXPB_W@Z", "_ZN7VKTUtil12InstallBeginEPKw"},
    {L"InstallEnd", "?InstallEnd@VKTUtil@@SAXPB_W@Z", "_ZN7VKTUtil10InstallEndEPKw"},
    {L"InstallError", "?InstallError@VKTUtil@@SAXPB_W0@Z", "_ZN7VKTUtil12InstallErrorEPKwS1_"},
    {L"InstallCancel", "?InstallCancel@VKTUtil@@SAXPB_W@Z", "_ZN7VKTUtil13InstallCancelEPKw"},
};

template <typename Function>
void Take(FARPROC address, Function& function) {
    // The cast checks nothing: only the pairing of index and member in Find gives an address its
    // right signature.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

}  // namespace

bool VktFunctions::Find(HMODULE library, std::wstring& missing) {
    constexpr std::size_t kCount = sizeof kNames / sizeof kNames[0];
    FARPROC found[kCount] = {};
    // One ABI for all: the first export decides which names the rest have.
    const bool msvc = GetProcAddress(library, kNames[0].msvc) != nullptr;
    for (std::size_t i = 0; i < kCount; ++i) {
        // A library with Initialize under neither name is tried as GCC's and stops at row 0, with
        // missing set to "Initialize".
        found[i] = GetProcAddress(library, msvc ? kNames[i].msvc : kNames[i].gcc);
        if (found[i] == nullptr) {
            missing = kNames[i].function;
            return false;
        }
    }
    // Reached only when every row was found, so a failed Find leaves all members as they were.
    Take(found[0], Initialize);
    Take(found[1], Destroy);
    Take(found[2], AddAttributeToSetup);
    Take(found[3], AddSolutionOverErrorAttributeInt);
    Take(found[4], InstallBegin);
    Take(found[5], InstallEnd);
    Take(found[6], InstallError);
    Take(found[7], InstallCancel);
    return true;
}
