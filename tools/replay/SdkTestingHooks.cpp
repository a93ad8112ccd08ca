#include "SdkTestingHooks.h"

#include <windows.h>

namespace {

using Kestrova::VKTDesktopSDK::Testing::Hooks;
using FindHooks = const Hooks* (*)();

}  // namespace

const Hooks* SdkTestingHooks() {
    const HMODULE sdk = GetModuleHandleW(L"VktSDKWrapper.dll");
    if (sdk == nullptr) return nullptr;
    // GetProcAddress gives every export as one pointer type; the table's
    // function is cast back to its own.
    const FARPROC found = GetProcAddress(sdk, "VktSdkTestingHooks");
    if (found == nullptr) return nullptr;
    const Hooks* hooks = reinterpret_cast<FindHooks>(reinterpret_cast<void*>(found))();
    // A table from a stand-in built with fewer hooks than this tool knows.
    if (hooks == nullptr || hooks->size < sizeof(Hooks)) return nullptr;
    return hooks;
}
