// Product records: the installer describes each product of the run, and the
// attributes gather on one waypoint per product that Destroy sends. Nothing
// here sends, except AddCustom, which is an immediate event of its own.
#include <memory>
#include <string>

#include "AttributeMap.h"
#include "CallRecord.h"
#include "DecimalText.h"
#include "EventScopes.h"
#include "ProductRecords.h"
#include "ProductVocabulary.h"
#include "VKTUtil.h"
#include "WaypointPattern.h"

namespace {

using namespace vocabulary;

std::unique_ptr<Facet::Component> NewProductWaypoint(const std::wstring& key) {
    auto waypoint = std::make_unique<Facet::Component>();
    waypoint->SetComponentName(WideText(kProductComponent));
    waypoint->SetComponentType(NarrowText("waypoint"));
    AttributeMap map;
    StoreAttribute(map, WideText(kProductNameKey), WideText(key.c_str()));
    ApplyComponentAttributes(*waypoint, map);
    return waypoint;
}

// A null product has no text to make a key from: the caller refuses it
// before anything is logged or created.
Facet::Component* ProductWaypoint(const wchar_t* product) {
    if (product == nullptr) return nullptr;
    std::wstring key(product);
    return FindOrCreateProduct(key);
}

// A null value reaches the SDK string as it is and gives an empty text.
void SetWideAttribute(Facet::Component& waypoint, const wchar_t* key, const wchar_t* value) {
    waypoint.SetComponentAttribute(WideText(key), WideText(value));
}

// Logs the record's line, then sets its attributes one by one, in the
// record's order: a number as narrow text, every other value as wide text.
void LogAndSet(Facet::Component& waypoint, const CallRecord& record) {
    LogLine(record);
    for (const RecordedAttribute& attribute : record.Attributes()) {
        waypoint.SetComponentAttribute(WideText(attribute.key), AttributeValue(attribute));
    }
}

}  // namespace

Facet::Component* FindOrCreateProduct(std::wstring& name) {
    FoldProductName(name);
    const auto entry = TelemetryState.products.try_emplace(name, nullptr).first;
    if (entry->second != nullptr) return entry->second;
    // A key without a waypoint would be sent as a null component by Destroy,
    // so a failed creation takes its fresh key out again.
    try {
        entry->second = NewProductWaypoint(name).release();
    } catch (...) {
        TelemetryState.products.erase(entry);
        throw;
    }
    return entry->second;
}

bool VKTUtil::AddConfiguredProperty(const wchar_t* product, const wchar_t* name, const wchar_t* value) {
    Component* waypoint = ProductWaypoint(product);
    if (waypoint == nullptr) return false;
    // Only the last property of a product is kept: both keys are fixed.
    SetWideAttribute(*waypoint, kConfiguredNameKey, name);
    SetWideAttribute(*waypoint, kConfiguredValueKey, value);
    return true;
}

bool VKTUtil::AddConfiguredProperty(const wchar_t* product, const wchar_t* name, int value) {
    const std::wstring valueText = DecimalTextW(value);
    return AddConfiguredProperty(product, name, valueText.c_str());
}

bool VKTUtil::AddContent(const wchar_t* product, const wchar_t* contentName, const wchar_t* contentPath) {
    Component* waypoint = ProductWaypoint(product);
    if (waypoint == nullptr) return false;
    LogAndSet(*waypoint, RecordOf<kAddContent>(product, contentName, contentPath));
    return true;
}

bool VKTUtil::AddFeature(const wchar_t* product, const wchar_t* featureName, int action) {
    Component* waypoint = ProductWaypoint(product);
    if (waypoint == nullptr) return false;
    // The log shows the product as the caller wrote it, not its key.
    LogAndSet(*waypoint, RecordOf<kAddFeature>(product, featureName, action));
    return true;
}

bool VKTUtil::AddLang(const wchar_t* product, const wchar_t* language, int downloaded,
                      const wchar_t* packageName, const wchar_t* packageKpx) {
    Component* waypoint = ProductWaypoint(product);
    if (waypoint == nullptr) return false;
    LogAndSet(*waypoint, RecordOf<kAddLang>(product, language, downloaded, packageName, packageKpx));
    return true;
}

bool VKTUtil::AddNRData(const wchar_t* product, const wchar_t* key, const wchar_t* value) {
    Component* waypoint = ProductWaypoint(product);
    if (waypoint == nullptr) return false;
    // The caller's key is used as it is, "a.product.name" included; the
    // table key of the product does not change with it.
    LogAndSet(*waypoint, RecordOf<kAddNRData>(product, key, value));
    return true;
}

bool VKTUtil::AddNRData(const wchar_t* product, const wchar_t* key, int value) {
    const std::wstring valueText = DecimalTextW(value);
    return AddNRData(product, key, valueText.c_str());
}

bool VKTUtil::AddCustom(const wchar_t* product, const wchar_t* name, const wchar_t* value) {
    // Its own immediate event: the product records are neither read nor
    // changed, and the product name goes out as the caller wrote it. Unlike
    // the other immediate events it is named before it is typed, and its
    // attributes are set one by one rather than as a map.
    const CallRecord record = RecordOf<kAddCustom>(product, name, value);
    Component component;
    component.SetComponentName(WideText(record.ComponentName()));
    component.SetComponentType(NarrowText("waypoint"));
    LogAndSet(component, record);
    SendComponentEvent(TelemetryState.sessionId, component, EventScopes::kWaypointType, record.Scope());
    return true;
}
