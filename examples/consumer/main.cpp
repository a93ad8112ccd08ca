// An installer that reports a short run through VKTUtil.dll, linked through
// its import library: the loader resolves every call, no GetProcAddress.
// Run it in the folder that holds VKTUtil.dll, the analytics SDK, the bridge
// with its kpxconfig.xml, and whitelist.xml.
#include <cstdio>

#include "VKTUtil.h"

int main() {
    if (!VKTUtil::Initialize(L"whitelist.xml", true)) {
        std::fprintf(stderr,
                     "VKTUtil::Initialize did not stage the whitelist; the run is reported all the same\n");
    }
    VKTUtil::AddAttributeToSetup(L"a.setup.mode", L"silent");
    VKTUtil::wpPageInit(L"Welcome");
    VKTUtil::wpButtonClicked(L"Install", VKTUtil::Push, false);
    VKTUtil::InstallBegin(L"Reader");
    VKTUtil::AddFeature(L"Reader", L"Core", 1);
    VKTUtil::InstallEnd(L"Reader");
    VKTUtil::wpPageDestroy(L"Welcome");
    VKTUtil::AddAttributeToSetup(L"a.setup.result", L"success");
    // The session id is the SDK's string, valid until Destroy ends the session.
    const VKTUtil::VKTString session = VKTUtil::GetSessionId();
    const wchar_t* device = VKTUtil::GetDeviceId();
    std::printf("Reported one run in session %s for device %ls\n", session.c_str(),
                device ? device : L"(none)");
    VKTUtil::Destroy();
    return 0;
}
