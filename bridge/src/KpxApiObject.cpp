#include <string>

#include "BridgeJournal.h"
#include "ConfigFileReader.h"
#include "FileBridgeConfig.h"
#include "KPXBridge.h"

namespace {

class BridgeObject final : public KpxApiObject {};

// Built when the bridge loads, before any module that imports it can call
// getKpxApiObject, so no guarded local static is needed under the loader lock.
BridgeObject bridgeObject;

}  // namespace

KpxApiObject& KpxApiObject::getKpxApiObject() {
    bridge_journal::Record(L"getKpxApiObject");
    return bridgeObject;
}

BridgeConfig* KpxApiObject::openConfig(const wchar_t* path) {
    bridge_journal::Record(path != nullptr ? L"openConfig " + std::wstring(path) : L"openConfig (null)");
    std::optional<ConfigValues> values = ReadConfigFile(path);
    if (!values) return nullptr;
    return new FileBridgeConfig(std::move(*values));
}
