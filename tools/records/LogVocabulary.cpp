#include "LogVocabulary.h"

#include <map>

#include "DownloadVocabulary.h"
#include "InstallVocabulary.h"
#include "InterfaceVocabulary.h"
#include "ProductVocabulary.h"

namespace {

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
    for (const auto& family :
         {vocabulary::ConstList<const vocabulary::LoggedCall*>(vocabulary::kInterfaceCalls),
          vocabulary::ConstList<const vocabulary::LoggedCall*>(vocabulary::kDownloadCalls),
          vocabulary::ConstList<const vocabulary::LoggedCall*>(vocabulary::kInstallCalls),
          vocabulary::ConstList<const vocabulary::LoggedCall*>(vocabulary::kProductCalls)}) {
        for (const vocabulary::LoggedCall* call : family)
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
