/*
 * Returns the events and the diagnostic log lines of one fixed run as plain tables, so that a test
 * can compare whole vectors. The wizard, download and product parts each come as a pair, an event
 * function and a log function that describe the same calls. A value changed in one must be changed
 * in the other, and order counts in both. HeldWaypoints gathers what the product and attribute log
 * lines record one by one, and DestroyLogLines belongs to its sending. Nothing is kept between
 * calls, so the parts can be joined in whatever order a run needs.
 */
#include "EveryCallRun.h"

#include <map>

#include "LogReader.h"
#include "ScratchEnvironment.h"

namespace EveryCallRun {

namespace {

using Attributes = std::map<std::string, std::string>;

// Holds double quotes, so the download tests also cover quoting. Events and log lines both take it
// from here and cannot drift apart.
const std::string kUrl = R"(https://cdn.example.com/reader/ReaderSetup.cab?tag="beta")";

// Adds the three attributes shared by the download events to those in `more`. insert keeps a key
// that is already there, so a value given in `more` would win over the shared one.
SentEvent Download(const std::string& event, const std::string& mode, Attributes more = {}) {
    more.insert({{"a.event.name", event}, {"a.download.url", kUrl}, {"a.download.download.mode", mode}});
    return SentEvent{"wp.download", more};
}

}  // namespace

// Gives 18 events against the 16 lines of WizardLogLines: configuration.begin and
// configuration.end have no log line. The page's name appears only in the init and destroy events.
std::vector<SentEvent> WizardEvents(const std::string& page) {
    // The combo box value is split into two literals because a hex escape takes every hex digit
    // that follows: "\xA7ais" would read the "a" as part of the escape. Joined, the bytes are the
    // UTF-8 form of the text in WizardLogLines.
    return {
        {"wp.setup.configuration.begin", {}},
        {"wp.page", {{"a.event.name", "e.page.init"}, {"a.page.name", page}}},
        {"wp.button",
         {{"a.button.caption", R"(Custom "x" 'y')"}, {"a.button.state", "1"}, {"a.button.type", "Radio"}}},
        {"wp.combobox",
         {{"a.combobox.name", "Language"},
          {"a.combobox.new.value",
           "Fran\xC3\xA7"
           R"(ais "FR")"}}},
        {"wp.editbox",
         {{"a.editbox.name", R"(Install "folder")"},
          {"a.editbox.value", R"(C:\Program Files (x86)\Reader)"}}},
        {"wp.infolink", {{"a.infolink.link", R"(https://example.com/info?q="a b")"}}},
        {"wp.documentationlink", {}},
        {"wp.supportlink", {}},
        {"wp.systemrequirelink", {}},
        {"wp.tab", {{"a.tab.name", "Tab `Advanced` '1'"}}},
        {"wp.accordion.open", {{"a.accordion.name", "Details `more`"}}},
        {"wp.leveled.alert.read", {{"a.leveled.alert.prodname", "Reader's"}, {"a.leveled.alert.type", "2"}}},
        {"wp.dependency.alert.read",
         {{"a.dependency.alert.prodname", "Reader"},
          {"a.dependency.alert.message", R"(Needs the "runtime")"},
          {"a.dependency.alert.decision", "1"}}},
        {"wp.install.reboot", {}},
        {"wp.warning", {{"a.warning.message", "Disk \"D:\" is (nearly) full, sure?"}}},
        {"wp.downloadsp", {}},
        {"wp.page", {{"a.event.name", "e.page.destroy"}, {"a.page.name", page}}},
        {"wp.setup.configuration.end", {}},
    };
}

// The mode is Akamai up to the fallback and Http after it. The fallback event is written out
// because it carries no mode, which Download would add.
std::vector<SentEvent> DownloadEvents() {
    return {
        Download("e.download.begin", "Akamai"),
        Download("e.download.pause", "Akamai"),
        Download("e.download.resume", "Akamai"),
        Download("e.download.error", "Akamai",
                 {{"a.download.errcode", "12030"}, {"a.download.errmsg", R"(Connection "reset")"}}),
        Download("e.download.retry", "Akamai",
                 {{"a.download.retry.succeeded", "succeed"}, {"a.download.retry.times", "2"}}),
        {"wp.download",
         {{"a.event.name", "e.download.fallback"}, {"a.download.url", kUrl}, {"a.download.fallback", "1"}}},
        Download("e.download.error", "Http",
                 {{"a.download.eventid", "12002"}, {"a.download.errmsg", "Timed out, don't retry"}}),
        Download("e.download.cancel", "Http"),
        Download("e.download.end", "Http"),
    };
}

// Content, feature, language and PRODUCTNRDATA calls send nothing at this point: their values
// arrive later, in HeldWaypoints. The custom property does send its own event.
std::vector<SentEvent> ProductEvents() {
    return {
        {"wp.product", {{"a.event.name", "e.install.begin"}, {"a.product.name", "Reader"}}},
        {"wp.custom",
         {{"a.product.name", "Reader"},
          {"a.product.custom.property.name", "theme"},
          {"a.product.custom.property.value", R"(dark "blue")"}}},
        {"wp.product", {{"a.event.name", "e.install.end"}, {"a.product.name", "Reader"}}},
        {"wp.product", {{"a.event.name", "e.install.begin"}, {"a.product.name", R"(Viewer "Lite")"}}},
        {"wp.product",
         {{"a.event.name", "e.install.error"},
          {"a.product.name", R"(Viewer "Lite")"},
          {"a.install.errmsg", R"(Access "denied")"}}},
        {"wp.product", {{"a.event.name", "e.install.cancel"}, {"a.product.name", R"(Viewer "Lite")"}}},
    };
}

// Product names are in lower case here, "reader" for the "Reader" of ProductEvents, and SentEvent
// compares exactly. The keys "channel" and "build 'nr'" stand without a prefix, just as the
// PRODUCTNRDATA lines log them.
std::vector<SentEvent> HeldWaypoints() {
    return {
        {"wp.setup", {{"a.setup", "0"}, {"a.setup.channel", R"(beta "2")"}, {"a.setup.retries", "7"}}},
        {"wp.product",
         {{"a.product.name", "reader"},
          {"a.product.configured.name", "edition"},
          {"a.product.configured.value", R"(Pro "Plus")"},
          {"a.product.contentname", "Samples 'demo'"},
          {"a.product.contentpath", R"(C:\Samples)"},
          {"a.product.featurename", R"(Spelling "UK")"},
          {"a.product.featureaction", "2"},
          {"a.product.language", "fr_FR"},
          {"a.product.islanguagedownloaded", "0"},
          {"a.product.package.name", R"(Reader "Lang")"},
          {"a.product.package.kpx", "reader_fr.kpx"},
          {"channel", R"(store "eu")"},
          {"build 'nr'", "1234"}}},
        {"wp.product",
         {{"a.product.name", R"(viewer "lite")"},
          {"a.product.configured.name", "seats"},
          {"a.product.configured.value", "5"}}},
        {"wp.solution.over.error", {{"a.solution", "Reboot, don't wait"}, {"a.solution.code", "42"}}},
    };
}

// The a.setup line falls between the start and end of initialization, the other attributes after
// it. Each attribute has its own line, such as "SETUP;a.setup;0;", while HeldWaypoints has one
// event for all three setup attributes.
std::vector<std::wstring> AttributeLogLines() {
    return {
        LogLine({L"Start: Initialize VKT"}),
        LogLine({L"SETUP", L"a.setup", L"0"}),
        LogLine({L"WayPoint created"}),
        LogLine({L"End: VKT Initialization Succeeded"}),
        LogLine({L"SETUP", L"a.setup.channel", LR"(beta "2")"}),
        LogLine({L"SETUP", L"a.setup.retries", L"7"}),
        LogLine({L"wp.solution.over.error", L"a.solution", L"Reboot, don't wait"}),
        LogLine({L"wp.solution.over.error", L"a.solution.code", L"42"}),
    };
}

std::vector<std::wstring> WizardLogLines(const std::wstring& page) {
    // The lines hold less than the events: the alert's type and the dependency's message and
    // decision are absent. The button's state "1" is logged as "Checked", after the type.
    return {
        LogLine({L"wpPageInit", page}),
        LogLine({L"wpButtonClicked", LR"(Custom "x" 'y')", L"Radio", L"Checked"}),
        LogLine({L"wpComboBoxChanged", L"Language", L"Fran\u00E7ais \"FR\""}),
        LogLine({L"wpEditBoxChanged", LR"(Install "folder")", LR"(C:\Program Files (x86)\Reader)"}),
        LogLine({L"wpInfoLinkClicked", LR"(https://example.com/info?q="a b")"}),
        LogLine({L"wpDocumentationLinkClicked"}),
        LogLine({L"wpSupportLinkClicked"}),
        LogLine({L"wpRequirementLinkClicked"}),
        LogLine({L"wpTabClicked", L"Tab `Advanced` '1'"}),
        LogLine({L"wpAccordionClicked", L"Details `more`"}),
        LogLine({L"wpLeveledAlertRead", L"Reader's"}),
        LogLine({L"wpDependencyAlertRead", L"Reader"}),
        LogLine({L"wpPromptForReboot"}),
        LogLine({L"wpWarning", L"Disk \"D:\" is (nearly) full, sure?"}),
        LogLine({L"wpDownloadSP"}),
        LogLine({L"wpPageDestroy", page}),
    };
}

std::vector<std::wstring> DownloadLogLines() {
    const std::wstring url = Wide(kUrl);
    // Both error lines give only the message, not the errcode or eventid of the event. The retry
    // line has the count, the mode and the outcome, in that order.
    return {
        LogLine({L"DownloadBegin", url}),
        LogLine({L"DownloadPause", url}),
        LogLine({L"DownloadResume", url}),
        LogLine({L"DownloadError", url, LR"(Connection "reset")"}),
        LogLine({L"DownloadRetry", url, L"2", L"Akamai", L"succeed"}),
        LogLine({L"DownloadFallback", url}),
        LogLine({L"DownloadError", url, L"Timed out, don't retry"}),
        LogLine({L"DownloadCancel", url}),
        LogLine({L"DownloadEnd", url}),
    };
}

std::vector<std::wstring> ProductLogLines() {
    // The InstallError line has no message, though its event carries one.
    return {
        LogLine({L"InstallBegin", L"Reader"}),
        LogLine({L"AddContent", L"Reader", L"Samples 'demo'", LR"(C:\Samples)"}),
        LogLine({L"AddFeature", L"Reader", LR"(Spelling "UK")", L"2"}),
        LogLine({L"AddLang", L"Reader", L"fr_FR", L"0", LR"(Reader "Lang")", L"reader_fr.kpx"}),
        LogLine({L"PRODUCTNRDATA", L"Reader", L"channel", LR"(store "eu")"}),
        LogLine({L"PRODUCTNRDATA", L"Reader", L"build 'nr'", L"1234"}),
        LogLine({L"AddCustom", L"Reader", L"theme", LR"(dark "blue")"}),
        LogLine({L"InstallEnd", L"Reader"}),
        LogLine({L"InstallBegin", LR"(Viewer "Lite")"}),
        LogLine({L"InstallError", LR"(Viewer "Lite")"}),
        LogLine({L"InstallCancel", LR"(Viewer "Lite")"}),
    };
}

std::vector<std::wstring> DestroyLogLines() {
    // CommitProducts() is logged once for both product waypoints.
    return {
        LogLine({L"Destroy"}),
        LogLine({L"CommitSetupWaypoint"}),
        LogLine({L"CommitProducts()"}),
        LogLine({L"CommitSolutionOverErrorWaypoint"}),
    };
}

}  // namespace EveryCallRun
