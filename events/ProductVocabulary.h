// The words of the product records and the custom product event: what
// ProductEvents.cpp logs and gathers on the product waypoints.
#pragma once

#include "LoggedCall.h"

namespace vocabulary {

constexpr const wchar_t* kProductComponent = L"wp.product";
constexpr const wchar_t* kCustomComponent = L"wp.custom";
constexpr const wchar_t* kProductNameKey = L"a.product.name";
constexpr const wchar_t* kConfiguredNameKey = L"a.product.configured.name";
constexpr const wchar_t* kConfiguredValueKey = L"a.product.configured.value";
constexpr const wchar_t* kContentNameKey = L"a.product.contentname";
constexpr const wchar_t* kContentPathKey = L"a.product.contentpath";
constexpr const wchar_t* kFeatureNameKey = L"a.product.featurename";
constexpr const wchar_t* kFeatureActionKey = L"a.product.featureaction";
constexpr const wchar_t* kLanguageDownloadedKey = L"a.product.islanguagedownloaded";
constexpr const wchar_t* kPackageNameKey = L"a.product.package.name";
constexpr const wchar_t* kPackageKpxKey = L"a.product.package.kpx";
constexpr const wchar_t* kLanguageKey = L"a.product.language";
constexpr const wchar_t* kCustomNameKey = L"a.product.custom.property.name";
constexpr const wchar_t* kCustomValueKey = L"a.product.custom.property.value";

// The first piece names the product; for the records it is folded into the
// waypoint's key, for the custom event it is sent as written.
constexpr LoggedPiece kContentPieces[] = {TextPiece(kProductNameKey), TextPiece(kContentNameKey),
                                          TextPiece(kContentPathKey)};
constexpr LoggedPiece kFeaturePieces[] = {TextPiece(kProductNameKey), TextPiece(kFeatureNameKey),
                                          DecimalPiece(kFeatureActionKey)};
constexpr LoggedPiece kLangPieces[] = {TextPiece(kProductNameKey), TextPiece(kLanguageKey),
                                       DecimalPiece(kLanguageDownloadedKey), TextPiece(kPackageNameKey),
                                       TextPiece(kPackageKpxKey)};
// The caller's key and value, the key used as it is.
constexpr LoggedPiece kNRDataPieces[] = {TextPiece(kProductNameKey), AttributeNamePiece(),
                                         AttributeValuePiece()};
constexpr LoggedPiece kCustomPieces[] = {TextPiece(kProductNameKey), TextPiece(kCustomNameKey),
                                         TextPiece(kCustomValueKey)};

constexpr LoggedCall ProductRecord(const wchar_t* logLabel, ConstList<LoggedPiece> pieces) {
    return GatheredRecord(logLabel, kProductComponent).Logging(pieces);
}

// The order AddLang sets its attributes in, which is not the order it logs them.
constexpr const wchar_t* kLangSettingOrder[] = {kLanguageDownloadedKey, kPackageNameKey, kPackageKpxKey,
                                                kLanguageKey};

// AddConfiguredProperty writes no log line: its attributes never reach the log.
inline constexpr LoggedCall kAddContent = ProductRecord(L"AddContent", kContentPieces);
inline constexpr LoggedCall kAddFeature = ProductRecord(L"AddFeature", kFeaturePieces);
inline constexpr LoggedCall kAddLang =
    ProductRecord(L"AddLang", kLangPieces).SettingInOrder(kLangSettingOrder);
inline constexpr LoggedCall kAddNRData = ProductRecord(L"PRODUCTNRDATA", kNRDataPieces);
// An event of its own, sent at once.
inline constexpr LoggedCall kAddCustom =
    SentEvent(L"AddCustom", kCustomComponent, kProductScope).Logging(kCustomPieces);

constexpr const LoggedCall* kProductCalls[] = {&kAddContent, &kAddFeature, &kAddLang, &kAddNRData,
                                               &kAddCustom};

}  // namespace vocabulary
