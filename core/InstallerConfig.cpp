#include "InstallerConfig.h"

#include <wchar.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "KPXBridge.h"

namespace {

struct FreeCrtBuffer {
    void operator()(wchar_t* buffer) const { std::free(buffer); }
};

// The bridge's texts are copied byte for byte up to their terminating zero. A
// null text would be undefined behaviour during the installer's load, so it
// is kept as an empty value instead.
std::string BridgeText(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

void LoadInstallerConfig(InstallerConfig& config) {
    KpxApiObject& bridge = KpxApiObject::getKpxApiObject();

    // _wgetcwd allocates the buffer with malloc when given none.
    const std::unique_ptr<wchar_t, FreeCrtBuffer> currentDirectory(_wgetcwd(nullptr, 0));
    // Without a current directory there is no file to name; the values stay
    // empty, as they do when the bridge has no configuration.
    if (!currentDirectory) return;
    // The backslash is added even after a drive root ("Z:\" gives "Z:\\kpxconfig.xml").
    const std::wstring path = std::wstring(currentDirectory.get()) + L"\\kpxconfig.xml";

    const std::unique_ptr<BridgeConfig> opened(bridge.openConfig(path.c_str()));
    if (!opened) return;
    // The bridge's getters are called in this order, not in numeric order.
    config.configValue1 = BridgeText(opened->getValue1());
    config.configValue4 = BridgeText(opened->getValue4());
    config.configValue3 = BridgeText(opened->getValue3());
    config.configValue2 = BridgeText(opened->getValue2());
    config.configValue5 = BridgeText(opened->getValue5());
}
