/*
 * Builds the table of library functions that a scenario can call, deriving each entry's signature
 * text, parameter kinds and typed call from a single function type. Entry passes that type to
 * Signature, which splits it into result and parameters and asks Param about each parameter. At
 * call time Invoke checks the argument count, InvokeWith builds one Param holder per argument and
 * calls the export's address, and Describe turns the result into a CallOutcome. The table is made
 * on first use and not changed afterwards, so pointers to its entries can be kept.
 */
#include "FunctionTable.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include "TextConversion.h"
#include "VKTUtil.h"

namespace {

namespace sdk = Kestrova::VKTDesktopSDK;

// Gives a result as a JSON string on one line, with invalid UTF-8 replaced so that an odd result
// cannot make dump throw.
std::string Quoted(const std::string& utf8) {
    return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One parameter type of the exported interface: how a scenario writes it, how
// the export table spells it, and the value handed to the function. A holder
// lives until the call returns, so pointers and references into it stay valid.
template <typename T>
struct Param;

// Stores a pointer into the ArgValue's own text and copies nothing, so the argument list must
// outlive the call. A null argument is passed as a null pointer, which differs from empty text.
template <>
struct Param<const wchar_t*> {
    static constexpr ArgKind kKind = ArgKind::Text;
    static const char* Spelling() { return "wchar_t const*"; }
    explicit Param(const ArgValue& arg) : value(arg.null ? nullptr : arg.text.c_str()) {}
    const wchar_t* get() const { return value; }
    const wchar_t* value;
};

template <>
struct Param<bool> {
    static constexpr ArgKind kKind = ArgKind::Flag;
    static const char* Spelling() { return "bool"; }
    explicit Param(const ArgValue& arg) : value(arg.flag) {}
    bool get() const { return value; }
    bool value;
};

// The cast to int checks nothing, so a number outside the range of int has to be refused before it
// gets here.
template <>
struct Param<int> {
    static constexpr ArgKind kKind = ArgKind::Int;
    static const char* Spelling() { return "int"; }
    explicit Param(const ArgValue& arg) : value(static_cast<int>(arg.number)) {}
    int get() const { return value; }
    int value;
};

// On Windows unsigned long has 32 bits in 64-bit builds too, so 4294967295 is the largest number
// that passes through this cast unchanged.
template <>
struct Param<unsigned long> {
    static constexpr ArgKind kKind = ArgKind::ULong;
    static const char* Spelling() { return "unsigned long"; }
    explicit Param(const ArgValue& arg) : value(static_cast<unsigned long>(arg.number)) {}
    unsigned long get() const { return value; }
    unsigned long value;
};

// The enumerations accept any int, as the library does; the scenario checks
// the range.
template <typename Enum, ArgKind Kind>
struct EnumParam {
    static constexpr ArgKind kKind = Kind;
    explicit EnumParam(const ArgValue& arg) : value(static_cast<Enum>(static_cast<int>(arg.number))) {}
    Enum get() const { return value; }
    Enum value;
};

// Takes its value and kind from EnumParam and adds the spelling, which must be the full qualified
// name because the export is looked up by that text.
template <>
struct Param<VKTUtil::buttonType> : EnumParam<VKTUtil::buttonType, ArgKind::ButtonType> {
    using EnumParam::EnumParam;
    static const char* Spelling() { return "VKTUtil::buttonType"; }
};

template <>
struct Param<VKTUtil::eSetupPhase> : EnumParam<VKTUtil::eSetupPhase, ArgKind::SetupPhase> {
    using EnumParam::EnumParam;
    static const char* Spelling() { return "VKTUtil::eSetupPhase"; }
};

// Uses the plain Int kind, as Scope does below, whereas buttonType and eSetupPhase have argument
// kinds of their own.
template <>
struct Param<sdk::Facet::Core::Type> : EnumParam<sdk::Facet::Core::Type, ArgKind::Int> {
    using EnumParam::EnumParam;
    static const char* Spelling() { return "Kestrova::VKTDesktopSDK::Facet::Core::Type"; }
};

template <>
struct Param<sdk::Facet::Core::Scope> : EnumParam<sdk::Facet::Core::Scope, ArgKind::Int> {
    using EnumParam::EnumParam;
    static const char* Spelling() { return "Kestrova::VKTDesktopSDK::Facet::Core::Scope"; }
};

// A reference cannot be null, so a null argument leaves the string as its default constructor made
// it. The text comes from the narrow field, not from the wide one that const wchar_t* uses.
template <>
struct Param<const sdk::VKTString&> {
    static constexpr ArgKind kKind = ArgKind::SessionId;
    static const char* Spelling() { return "Kestrova::VKTDesktopSDK::VKTString const&"; }
    explicit Param(const ArgValue& arg) {
        if (!arg.null) value.SetString(arg.narrow.c_str());
    }
    const sdk::VKTString& get() const { return value; }
    sdk::VKTString value;
};

// The component is made the way the library makes its waypoints: type from
// narrow text, name and attributes from wide text.
template <>
struct Param<sdk::Facet::Component&> {
    static constexpr ArgKind kKind = ArgKind::Component;
    static const char* Spelling() { return "Kestrova::VKTDesktopSDK::Facet::Component&"; }
    explicit Param(const ArgValue& arg) {
        sdk::VKTString type;
        type.SetString(arg.component.type.c_str());
        value.SetComponentType(type);
        sdk::VKTString name;
        name.SetStringW(arg.component.name.c_str());
        value.SetComponentName(name);
        for (const auto& [keyText, valueText] : arg.component.attributes) {
            sdk::VKTString key;
            key.SetStringW(keyText.c_str());
            sdk::VKTString attribute;
            attribute.SetStringW(valueText.c_str());
            value.SetComponentAttribute(key, attribute);
        }
    }
    // The function takes a non-const reference, so it may change the component. Such changes stay
    // in the holder and do not reach the scenario's argument, which can be used again.
    sdk::Facet::Component& get() { return value; }
    sdk::Facet::Component value;
};

// The overload is chosen by the function's return type. The one for const wchar_t* matters:
// without it a returned pointer would convert to bool and be reported as true or false.
CallOutcome Describe(bool result) { return {true, result ? "true" : "false"}; }
CallOutcome Describe(const sdk::VKTString& result) { return {true, Quoted(result.c_str())}; }
CallOutcome Describe(const wchar_t* result) {
    // A null result prints as the bare word null, while a returned text "null" appears in quotes.
    return {true, result == nullptr ? "null" : Quoted(Utf8FromWide(result))};
}

// The general template has no body, so a type that is not a function pointer of the form below
// fails to compile. The same holds for Param: a function with a new parameter type needs a new
// specialisation first.
template <typename Function>
struct Signature;

// The address of a static member function has an ordinary function pointer type, with no class in
// it, so this one form matches the members of VKTUtil used in the table.
template <typename Result, typename... Args>
struct Signature<Result (*)(Args...)> {
    static constexpr std::size_t kArity = sizeof...(Args);

    // The pack expands in declaration order, so element i is the kind of parameter i. Entry relies
    // on this when it pairs kinds with names.
    static std::vector<ArgKind> Kinds() { return {Param<Args>::kKind...}; }

    // The text must equal the demangled export character for character, including the comma and
    // space between parameters. The int form of AddNRData, for example, gives
    // "VKTUtil::AddNRData(wchar_t const*, wchar_t const*, int)".
    static std::string Spelled(const std::string& name) {
        std::string text = "VKTUtil::" + name + "(";
        // The extra nullptr keeps the array from having no elements when a function takes no
        // parameters, which C++ does not allow. The loop stops at kArity and so does not read it.
        const char* spellings[] = {Param<Args>::Spelling()..., nullptr};
        for (std::size_t i = 0; i < kArity; ++i) text += (i == 0 ? "" : ", ") + std::string(spellings[i]);
        return text + ")";
    }

    // Has the same type for every Signature, which lets the table store it as a plain function
    // pointer. The count is checked first because InvokeWith indexes args without a bounds check.
    static CallOutcome Invoke(FARPROC address, const std::vector<ArgValue>& args) {
        if (args.size() != kArity) throw std::logic_error("wrong number of arguments for a planned call");
        return InvokeWith(address, args, std::index_sequence_for<Args...>{});
    }

    // The indexes 0 to kArity - 1 match each argument to its holder. For two parameters the call
    // expands to get<0> and get<1>, in that order.
    template <std::size_t... I>
    static CallOutcome InvokeWith(FARPROC address, const std::vector<ArgValue>& args,
                                  std::index_sequence<I...>) {
        // Nothing at run time verifies this type. The address must belong to the export with this
        // entry's signature, or the call has undefined behaviour.
        const auto function = reinterpret_cast<Result (*)(Args...)>(reinterpret_cast<void*>(address));
        // The holders stay alive until this function returns, which is after Describe has read the
        // result. A returned pointer into one of the arguments is therefore still valid when it is
        // turned into text.
        std::tuple<Param<Args>...> held{args[I]...};
        (void)args;
        // The branch has to be decided at compile time, since a void result cannot be passed to
        // Describe.
        if constexpr (std::is_void_v<Result>) {
            function(std::get<I>(held).get()...);
            return {};
        } else {
            return Describe(function(std::get<I>(held).get()...));
        }
    }
};

// Function is the type of a static member of VKTUtil, taken from the header in
// an unevaluated context: the table cannot disagree with the declarations, and
// the tool needs no import library of VKTUtil.dll.
template <typename Function>
ExportedFunction Entry(const std::string& name, std::initializer_list<const char*> parameterNames,
                       const std::string& label = {}) {
    using S = Signature<Function>;
    // The length of the name list is compared at run time, so a mismatch compiles and then throws
    // while the table is being built, on the first use of ExportedFunctions.
    if (parameterNames.size() != S::kArity) throw std::logic_error("parameter names do not match " + name);
    // The parameter list starts empty and is filled below. Without a label the entry is labelled
    // with its name, which suits functions that have no overloads.
    ExportedFunction entry{name, {}, S::Spelled(name), &S::Invoke, label.empty() ? name : label};
    const std::vector<ArgKind> kinds = S::Kinds();
    std::size_t i = 0;
    // Names and kinds are paired by position. For the int form of AddAttributeToSetup, "name" gets
    // Text and "value" gets Int. Swapped names would pass the count check, so their order must
    // follow the declaration.
    for (const char* parameter : parameterNames) entry.parameters.push_back({parameter, kinds[i++]});
    return entry;
}

// The two overloads of an int/text pair, told apart by their last parameter.
template <typename... Leading>
using TextOverload = bool (*)(Leading..., const wchar_t*);
// IntOverload<T, T> is bool (*)(T, T, int). A static_cast to the exact type is what selects one
// overload; if no overload has that type, the code does not compile.
template <typename... Leading>
using IntOverload = bool (*)(Leading..., int);

// A new function needs one Entry here, with a name for each of its parameters. Both forms of an
// int/text pair share the name and are told apart by label and signature; the text form stands
// first, and FunctionsNamed returns them in that order.
std::vector<ExportedFunction> MakeTable() {
    using T = const wchar_t*;
    return {
        // Session lifecycle.
        Entry<decltype(&VKTUtil::Initialize)>("Initialize", {"whitelistPath", "enableLog"}),
        Entry<decltype(&VKTUtil::Destroy)>("Destroy", {}),
        Entry<decltype(&VKTUtil::GetSessionId)>("GetSessionId", {}),
        Entry<decltype(&VKTUtil::GetDeviceId)>("GetDeviceId", {}),
        Entry<decltype(&VKTUtil::OnCrash)>("OnCrash", {}),
        Entry<decltype(&VKTUtil::SendComponentEvent)>("SendComponentEvent",
                                                      {"sessionId", "component", "type", "scope"}),
        // Setup and solution-over-error waypoints, set-up phases.
        Entry<decltype(static_cast<TextOverload<T>>(&VKTUtil::AddAttributeToSetup))>(
            "AddAttributeToSetup", {"name", "value"}, "AddAttributeToSetup (text value)"),
        Entry<decltype(static_cast<IntOverload<T>>(&VKTUtil::AddAttributeToSetup))>(
            "AddAttributeToSetup", {"name", "value"}, "AddAttributeToSetup (int value)"),
        Entry<decltype(static_cast<TextOverload<T>>(&VKTUtil::AddSolutionOverErrorAttribute))>(
            "AddSolutionOverErrorAttribute", {"name", "value"}, "AddSolutionOverErrorAttribute (text value)"),
        Entry<decltype(static_cast<IntOverload<T>>(&VKTUtil::AddSolutionOverErrorAttribute))>(
            "AddSolutionOverErrorAttribute", {"name", "value"}, "AddSolutionOverErrorAttribute (int value)"),
        Entry<decltype(&VKTUtil::wpSetupPhase)>("wpSetupPhase", {"phase", "begin"}),
        // Interface events.
        Entry<decltype(&VKTUtil::wpPageInit)>("wpPageInit", {"pageName"}),
        Entry<decltype(&VKTUtil::wpPageDestroy)>("wpPageDestroy", {"pageName"}),
        Entry<decltype(&VKTUtil::wpButtonClicked)>("wpButtonClicked", {"caption", "buttonType", "state"}),
        Entry<decltype(&VKTUtil::wpComboBoxChanged)>("wpComboBoxChanged", {"boxName", "newValue"}),
        Entry<decltype(&VKTUtil::wpEditBoxChanged)>("wpEditBoxChanged", {"boxName", "value"}),
        Entry<decltype(&VKTUtil::wpInfoLinkClicked)>("wpInfoLinkClicked", {"link"}),
        Entry<decltype(&VKTUtil::wpDocumentationLinkClicked)>("wpDocumentationLinkClicked", {}),
        Entry<decltype(&VKTUtil::wpSupportLinkClicked)>("wpSupportLinkClicked", {}),
        Entry<decltype(&VKTUtil::wpRequirementLinkClicked)>("wpRequirementLinkClicked", {}),
        Entry<decltype(&VKTUtil::wpTabClicked)>("wpTabClicked", {"tabName"}),
        Entry<decltype(&VKTUtil::wpAccordionClicked)>("wpAccordionClicked", {"accordionName", "open"}),
        Entry<decltype(&VKTUtil::wpLeveledAlertRead)>("wpLeveledAlertRead", {"productName", "alertType"}),
        Entry<decltype(&VKTUtil::wpDependencyAlertRead)>("wpDependencyAlertRead",
                                                         {"productName", "message", "decision"}),
        Entry<decltype(&VKTUtil::wpPromptForReboot)>("wpPromptForReboot", {}),
        Entry<decltype(&VKTUtil::wpWarning)>("wpWarning", {"message"}),
        Entry<decltype(&VKTUtil::wpDownloadSP)>("wpDownloadSP", {}),
        // Download events.
        Entry<decltype(&VKTUtil::DownloadBegin)>("DownloadBegin", {"url", "viaCdn"}),
        Entry<decltype(&VKTUtil::DownloadPause)>("DownloadPause", {"url", "viaCdn"}),
        Entry<decltype(&VKTUtil::DownloadResume)>("DownloadResume", {"url", "viaCdn"}),
        Entry<decltype(&VKTUtil::DownloadEnd)>("DownloadEnd", {"url", "viaCdn"}),
        Entry<decltype(&VKTUtil::DownloadCancel)>("DownloadCancel", {"url", "viaCdn"}),
        Entry<decltype(&VKTUtil::DownloadError)>("DownloadError", {"url", "message", "code", "viaCdn"}),
        Entry<decltype(&VKTUtil::DownloadFailEvent)>("DownloadFailEvent",
                                                     {"url", "message", "eventId", "viaCdn"}),
        Entry<decltype(&VKTUtil::DownloadFallback)>("DownloadFallback", {"url"}),
        Entry<decltype(&VKTUtil::DownloadRetry)>("DownloadRetry",
                                                 {"url", "retryTimes", "succeeded", "viaCdn"}),
        // Install events.
        Entry<decltype(&VKTUtil::InstallBegin)>("InstallBegin", {"productName"}),
        Entry<decltype(&VKTUtil::InstallEnd)>("InstallEnd", {"productName"}),
        Entry<decltype(&VKTUtil::InstallCancel)>("InstallCancel", {"productName"}),
        Entry<decltype(&VKTUtil::InstallError)>("InstallError", {"productName", "message"}),
        // Product attributes.
        Entry<decltype(static_cast<TextOverload<T, T>>(&VKTUtil::AddConfiguredProperty))>(
            "AddConfiguredProperty", {"product", "name", "value"}, "AddConfiguredProperty (text value)"),
        Entry<decltype(static_cast<IntOverload<T, T>>(&VKTUtil::AddConfiguredProperty))>(
            "AddConfiguredProperty", {"product", "name", "value"}, "AddConfiguredProperty (int value)"),
        Entry<decltype(&VKTUtil::AddContent)>("AddContent", {"product", "contentName", "contentPath"}),
        Entry<decltype(&VKTUtil::AddFeature)>("AddFeature", {"product", "featureName", "action"}),
        Entry<decltype(&VKTUtil::AddLang)>(
            "AddLang", {"product", "language", "downloaded", "packageName", "packageKpx"}),
        Entry<decltype(static_cast<TextOverload<T, T>>(&VKTUtil::AddNRData))>(
            "AddNRData", {"product", "key", "value"}, "AddNRData (text value)"),
        Entry<decltype(static_cast<IntOverload<T, T>>(&VKTUtil::AddNRData))>(
            "AddNRData", {"product", "key", "value"}, "AddNRData (int value)"),
        Entry<decltype(&VKTUtil::AddCustom)>("AddCustom", {"product", "name", "value"}),
    };
}

}  // namespace

const std::vector<ExportedFunction>& ExportedFunctions() {
    // Initialised once, on the first call, even when several threads arrive together. If MakeTable
    // throws, the table stays unmade and the next call tries again.
    static const std::vector<ExportedFunction> table = MakeTable();
    return table;
}

// The comparison is exact and case-sensitive. "AddCustom" gives one entry, "AddNRData" two. The
// pointers refer to the static table and stay valid until the process ends.
std::vector<const ExportedFunction*> FunctionsNamed(const std::string& name) {
    std::vector<const ExportedFunction*> found;
    for (const auto& entry : ExportedFunctions()) {
        if (entry.name == name) found.push_back(&entry);
    }
    return found;
}
