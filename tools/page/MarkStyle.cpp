/*
 * Picks the shape, class and legend text for a tracked event by looking up its component, then its
 * event name, in two fixed tables. The lookup gives an enum value that is also a position in
 * kStyles, so StyleOf is a plain index into that vector, and AllMarkStyles hands out the same
 * vector for the legend. The vector is const once built, so drawing threads read it without a lock
 * and may hold on to the references.
 */
#include "MarkStyle.h"

#include <string_view>

#include "TextMatch.h"

namespace {

// Each value is the index of its entry in kStyles: kError is 7, and entry 7 is m-error. A new kind
// must go at the same place in both lists, or the marks after it take a neighbour's look.
enum Style { kClick, kLink, kTab, kAlert, kEdit, kPause, kResume, kError, kRetry, kFallback, kOther };

// At namespace scope, made before main: pages are drawn on several threads,
// and the MSVC-ABI build does not guard the first use of a function's statics.
const std::vector<MarkStyle> kStyles = {
    {"m-click", "<circle r=\"5\"/>", "click (button, accordion)"},
    {"m-link", "<path d=\"M0 -6L6 0L0 6L-6 0Z\"/>", "link"},
    {"m-tab", "<rect x=\"-5\" y=\"-5\" width=\"10\" height=\"10\"/>", "tab"},
    {"m-alert", "<path d=\"M0 -6L6 5H-6Z\"/>", "alert, warning, reboot prompt"},
    {"m-edit", "<rect x=\"-6\" y=\"-3\" width=\"12\" height=\"6\"/>", "edit, combo box"},
    {"m-pause", "<path d=\"M-4 -5H-1V5H-4ZM1 -5H4V5H1Z\"/>", "download paused"},
    {"m-resume", "<path d=\"M-4 -5L5 0L-4 5Z\"/>", "download resumed"},
    {"m-error", "<circle r=\"6\"/><path class=\"cross\" d=\"M-3 -3L3 3M3 -3L-3 3\"/>", "error"},
    {"m-retry", "<path d=\"M0 -6L6 0L0 6L-6 0Z\"/>", "download retried"},
    {"m-fallback", "<path d=\"M-6 -5H6L0 6Z\"/>", "download fell back"},
    {"m-other", "<circle r=\"4\"/>", "other event"},
};

const std::vector<MarkStyle>& Styles() { return kStyles; }

Style StyleIndex(const TrackedEvent& event) {
    struct Named {
        std::string_view name;
        Style style;
};
    static constexpr Named kByComponent[] = {
        {"wp.button", kClick},
        {"wp.accordion.open", kClick},
        {"wp.accordion.close", kClick},
        {"wp.accordion", kClick},  // from a diagnostic log, which does not say which
        {"wp.infolink", kLink},
        {"wp.documentationlink", kLink},
        {"wp.supportlink", kLink},
        {"wp.systemrequirelink", kLink},
        {"wp.tab", kTab},
        {"wp.leveled.alert.read", kAlert},
        {"wp.dependency.alert.read", kAlert},
        {"wp.warning", kAlert},
        {"wp.install.reboot", kAlert},
        {"wp.combobox", kEdit},
        {"wp.editbox", kEdit},
};
    static constexpr Named kByEventName[] = {
        {"e.download.pause", kPause}, {"e.download.resume", kResume},     {"e.download.error", kError},
        {"e.download.retry", kRetry}, {"e.download.fallback", kFallback}, {"e.install.error", kError},
};
    // The component wins over the event name: a wp.tab event named e.install.error is still drawn
    // as a tab.
    for (const Named& named : kByComponent) {
        if (Is(event.component, named.name)) return named.style;
    }
    for (const Named& named : kByEventName) {
        if (Is(event.eventName, named.name)) return named.style;
    }
    // An event in neither table still gets a valid index, so StyleOf needs no failure case.
    return kOther;
}

}  // namespace

const MarkStyle& StyleOf(const TrackedEvent& event) { return Styles()[StyleIndex(event)]; }

const std::vector<MarkStyle>& AllMarkStyles() { return Styles(); }
