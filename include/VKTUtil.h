// The exported interface of VKTUtil.dll: what an installer calls to report one
// set-up run to the analytics service. Call Initialize once, then the event and
// attribute functions from one thread, one call at a time, then Destroy.
#pragma once

#include "VktSDKWrapper.h"

#if defined(VKTUTIL_BUILDING)
#define VKTUTIL_API __declspec(dllexport)
#else
#define VKTUTIL_API __declspec(dllimport)
#endif

class VKTUTIL_API VKTUtil {
public:
    using VKTString = Kestrova::VKTDesktopSDK::VKTString;
    using Component = Kestrova::VKTDesktopSDK::Facet::Component;
    using Core = Kestrova::VKTDesktopSDK::Facet::Core;

    // A class of static functions only. With the special members deleted,
    // exporting the class exports exactly the functions declared here and no
    // implicit assignment operators.
    VKTUtil() = delete;
    VKTUtil(const VKTUtil&) = delete;
    VKTUtil& operator=(const VKTUtil&) = delete;

    enum buttonType : int { Push = 0, Check = 1, Radio = 2 };
    enum eSetupPhase : int { Initialization = 0, Configuration = 1, Installation = 2 };

    // Session lifecycle.
    static bool Initialize(const wchar_t* whitelistPath, bool enableLog);
    static void Destroy();
    static VKTString GetSessionId();
    static const wchar_t* GetDeviceId();
    static void OnCrash();

    // The one road by which every event leaves the library.
    static void SendComponentEvent(const VKTString& sessionId, Component& component, Core::Type type,
                                   Core::Scope scope);

    // Setup and solution-over-error waypoints, set-up phases.
    static bool AddAttributeToSetup(const wchar_t* name, const wchar_t* value);
    static bool AddAttributeToSetup(const wchar_t* name, int value);
    static bool AddSolutionOverErrorAttribute(const wchar_t* name, const wchar_t* value);
    static bool AddSolutionOverErrorAttribute(const wchar_t* name, int value);
    static void wpSetupPhase(eSetupPhase phase, bool begin);

    // Interface events.
    static void wpPageInit(const wchar_t* pageName);
    static void wpPageDestroy(const wchar_t* pageName);
    static void wpButtonClicked(const wchar_t* caption, buttonType type, bool state);
    static void wpComboBoxChanged(const wchar_t* boxName, const wchar_t* newValue);
    static void wpEditBoxChanged(const wchar_t* boxName, const wchar_t* value);
    static void wpInfoLinkClicked(const wchar_t* link);
    static void wpDocumentationLinkClicked();
    static void wpSupportLinkClicked();
    static void wpRequirementLinkClicked();
    static void wpTabClicked(const wchar_t* tabName);
    static void wpAccordionClicked(const wchar_t* accordionName, bool open);
    static void wpLeveledAlertRead(const wchar_t* productName, int alertType);
    static void wpDependencyAlertRead(const wchar_t* productName, const wchar_t* message, int decision);
    static void wpPromptForReboot();
    static void wpWarning(const wchar_t* message);
    static void wpDownloadSP();

    // Download events.
    static void DownloadBegin(const wchar_t* url, bool viaCdn);
    static void DownloadPause(const wchar_t* url, bool viaCdn);
    static void DownloadResume(const wchar_t* url, bool viaCdn);
    static void DownloadEnd(const wchar_t* url, bool viaCdn);
    static void DownloadCancel(const wchar_t* url, bool viaCdn);
    static void DownloadError(const wchar_t* url, const wchar_t* message, unsigned long code, bool viaCdn);
    static void DownloadFailEvent(const wchar_t* const url, const wchar_t* const message, unsigned long eventId,
                                  bool viaCdn);
    static void DownloadFallback(const wchar_t* url);
    static void DownloadRetry(const wchar_t* url, const wchar_t* retryTimes, bool succeeded, bool viaCdn);

    // Install events.
    static void InstallBegin(const wchar_t* productName);
    static void InstallEnd(const wchar_t* productName);
    static void InstallCancel(const wchar_t* productName);
    static void InstallError(const wchar_t* productName, const wchar_t* message);

    // Product attributes, gathered per product and sent by Destroy.
    static bool AddConfiguredProperty(const wchar_t* product, const wchar_t* name, const wchar_t* value);
    static bool AddConfiguredProperty(const wchar_t* product, const wchar_t* name, int value);
    static bool AddContent(const wchar_t* product, const wchar_t* contentName, const wchar_t* contentPath);
    static bool AddFeature(const wchar_t* product, const wchar_t* featureName, int action);
    static bool AddLang(const wchar_t* product, const wchar_t* language, int downloaded, const wchar_t* packageName,
                        const wchar_t* packageKpx);
    static bool AddNRData(const wchar_t* product, const wchar_t* key, const wchar_t* value);
    static bool AddNRData(const wchar_t* product, const wchar_t* key, int value);
    // Sent at once as its own event; does not touch the product records.
    static bool AddCustom(const wchar_t* product, const wchar_t* name, const wchar_t* value);
};
