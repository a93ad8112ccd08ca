#include "LogVocabulary.h"

#include <map>

#include "DownloadVocabulary.h"
#include "InstallVocabulary.h"
#include "InterfaceVocabulary.h"
#include "ProductVocabulary.h"

namespace {

using vocabulary::ConstList;
using vocabulary::LoggedCall;

constexpr ConstList<const LoggedCall*> kFamilies[] = {
    ConstList<const LoggedCall*>(vocabulary::kInterfaceCalls),
    ConstList<const LoggedCall*>(vocabulary::kDownloadCalls),
    ConstList<const LoggedCall*>(vocabulary::kInstallCalls),
    ConstList<const LoggedCall*>(vocabulary::kProductCalls)};

constexpr bool SameText(const wchar_t* left, const wchar_t* right) {
    if (left == nullptr || right == nullptr) return left == right;
    for (; *left != 0 && *left == *right; ++left, ++right) {
    }
    return *left == *right;
}

// Two calls that log one label must read alike, as the reader takes the
// first: the same pieces and the same event.
constexpr bool ReadAlike(const LoggedCall& left, const LoggedCall& right) {
    return left.kind == right.kind && left.pieces.begin() == right.pieces.begin() &&
           left.pieces.size() == right.pieces.size() && left.nullText == right.nullText &&
           left.scope == right.scope && SameText(left.componentName, right.componentName) &&
           SameText(left.eventName, right.eventName);
}

// Every label finds one meaning: no session line shares a label with
// another line or a call, and calls share one only when they read alike.
constexpr bool LabelsFindOneMeaning() {
    for (const auto& family : kFamilies) {
        for (const LoggedCall* call : family) {
            for (const auto& other : kFamilies) {
                for (const LoggedCall* next : other) {
                    if (next != call && SameText(next->logLabel, call->logLabel) && !ReadAlike(*next, *call))
                        return false;
                }
            }
            for (const SessionLogLine* line : session_lines::kLines) {
                if (SameText(line->label, call->logLabel)) return false;
            }
        }
    }
    for (const SessionLogLine* line : session_lines::kLines) {
        for (const SessionLogLine* other : session_lines::kLines) {
            if (other != line && SameText(other->label, line->label)) return false;
        }
    }
    return true;
}
static_assert(LabelsFindOneMeaning(), "two entries of the vocabularies log one label but read differently");

std::u16string Units(const wchar_t* text) {
    std::u16string units;
    for (; *text != 0; ++text) units += static_cast<char16_t>(*text);
    return units;
}

// Made before main, from constant tables: the summary reads logs on several
// threads, and a function's static is not made safely there in the MSVC-ABI
// build (see the toolchain's flags).
const std::map<std::u16string, LogLineMeaning> kLabels = [] {
    std::map<std::u16string, LogLineMeaning> labels;
    for (const auto& family : kFamilies) {
        for (const LoggedCall* call : family)
            labels.emplace(Units(call->logLabel), LogLineMeaning{call, nullptr});
    }
    for (const SessionLogLine* line : session_lines::kLines) {
        labels.emplace(Units(line->label), LogLineMeaning{nullptr, line});
    }
    return labels;
}();

}  // namespace

LogLineMeaning FindLogLabel(const std::u16string& label) {
    const auto found = kLabels.find(label);
    return found == kLabels.end() ? LogLineMeaning{} : found->second;
}
