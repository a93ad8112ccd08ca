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

const std::map<std::u16string, LogLineMeaning>& Labels() {
    static const std::map<std::u16string, LogLineMeaning> kLabels = [] {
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
    return kLabels;
}

}  // namespace

LogLineMeaning FindLogLabel(const std::u16string& label) {
    const auto found = Labels().find(label);
    return found == Labels().end() ? LogLineMeaning{} : found->second;
}
