// An installer that reports a short run through VKTUtil.dll, linked through
// its import library: the loader resolves every call, no GetProcAddress.
// Run it in the folder that holds VKTUtil.dll, the analytics SDK, the bridge
// with its kpxconfig.xml, and whitelist.xml.
#include <cstdio>

#include "VKTUtil.h"

int main() {
    if (!VKTUtil::Initialize(L"whitelist.xml", false)) {
        std::fprintf(stderr, "VKTUtil::Initialize failed\n");
        return 1;
    }
    VKTUtil::AddAttributeToSetup(L"a.setup.mode", L"silent");
    VKTUtil::wpPageInit(L"Welcome");
    VKTUtil::wpButtonClicked(L"Install", VKTUtil::Push, false);
    VKTUtil::InstallBegin(L"Reader");
    VKTUtil::AddFeature(L"Reader", L"Core", 1);
    VKTUtil::InstallEnd(L"Reader");
    VKTUtil::wpPageDestroy(L"Welcome");
    const wchar_t* device = VKTUtil::GetDeviceId();
    std::printf("Reported one run for device %ls\n", device ? device : L"(none)");
    VKTUtil::Destroy();
    return 0;
}
