// Calls handed arguments their descriptor does not take. Each case is
// compiled on its own and must be refused by the check that names it; the
// case that names no misuse ("Fits") is the same calls done right, and
// must compile.
#include "CallRecord.h"
#include "InterfaceVocabulary.h"
#include "ProductVocabulary.h"

using namespace vocabulary;

#if defined(VKT_MISUSE_SettingOrder)
namespace {
// A product record whose setting order leaves out one of its pieces.
constexpr const wchar_t* kShortOrder[] = {kContentNameKey};
inline constexpr LoggedCall kContentInShortOrder =
    ProductRecord(L"AddContent", kContentPieces).SettingInOrder(kShortOrder);
}  // namespace
#endif

std::size_t MisusedRecords() {
    std::size_t pieces = 0;
#if defined(VKT_MISUSE_MissingArgument)
    pieces += RecordOf<kComboBoxChanged>(L"Language").LogPieces().size();
#elif defined(VKT_MISUSE_NumberForText)
    pieces += RecordOf<kPageInit>(7).LogPieces().size();
#elif defined(VKT_MISUSE_TextForWord)
    pieces += RecordOf<kButtonClicked>(L"Next", L"Push", kButtonStateChecked).LogPieces().size();
#elif defined(VKT_MISUSE_FlagForNumber)
    pieces += RecordOf<kLeveledAlertRead>(L"Editor", true).LogPieces().size();
#elif defined(VKT_MISUSE_ComponentNotChosen)
    pieces += RecordOf<kAccordionClicked>(L"Details").LogPieces().size();
#elif defined(VKT_MISUSE_SettingOrder)
    pieces += RecordOf<kContentInShortOrder>(L"Studio", L"Help", L"C:\\Help").LogPieces().size();
#else
    pieces += RecordOf<kComboBoxChanged>(L"Language", L"Deutsch").LogPieces().size();
    pieces += RecordOf<kPageInit>(L"Welcome").LogPieces().size();
    pieces += RecordOf<kButtonClicked>(L"Next", kButtonPush, kButtonStateChecked).LogPieces().size();
    pieces += RecordOf<kLeveledAlertRead>(L"Editor", 7).LogPieces().size();
    pieces += RecordOf<kAccordionClicked>(ChosenComponent{kAccordionOpen}, L"Details").LogPieces().size();
    pieces += RecordOf<kAddContent>(L"Studio", L"Help", L"C:\\Help").LogPieces().size();
#endif
    return pieces;
}
