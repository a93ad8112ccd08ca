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
#include "VKTUtilExportList.h"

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

template <>
struct Param<VKTUtil::buttonType> : EnumParam<VKTUtil::buttonType, ArgKind::ButtonType> {
    using EnumParam::EnumParam;
    static const char* Spelling() { return "VKTUtil::buttonType"; }
    // A scenario calls wpButtonClicked's "type" "buttonType", which it has
    // always done, and which no other argument's "type" can be taken for.
    static const char* ScenarioName(const char*) { return "buttonType"; }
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

// How a scenario names a parameter: as the header does, but for the one
// parameter type that says otherwise.
template <typename T, typename = void>
struct HasScenarioName : std::false_type {};
template <typename T>
struct HasScenarioName<T, std::void_t<decltype(T::ScenarioName(""))>> : std::true_type {};

template <typename T>
const char* ScenarioName(const char* name) {
    if constexpr (HasScenarioName<Param<T>>::value) {
        return Param<T>::ScenarioName(name);
    } else {
        return name;
    }
}

// The general template has no body, so a type that is not a function pointer of the form below
// fails to compile. The same holds for Param: a function with a new parameter type needs a new
// specialisation first.
template <typename Function>
struct Signature;

template <typename Result, typename... Args>
struct Signature<Result (*)(Args...)> {
    static constexpr std::size_t kArity = sizeof...(Args);

    static std::vector<ArgKind> Kinds() { return {Param<Args>::kKind...}; }

    static std::vector<std::string> Names(std::initializer_list<const char*> names) {
        std::vector<std::string> spelled;
        NamesOf(names, spelled, std::index_sequence_for<Args...>{});
        return spelled;
    }

    template <std::size_t... I>
    static void NamesOf(std::initializer_list<const char*> names, std::vector<std::string>& spelled,
                        std::index_sequence<I...>) {
        (spelled.push_back(ScenarioName<Args>(names.begin()[I])), ...);
    }

    static std::string Spelled(const std::string& name) {
        std::string text = "VKTUtil::" + name + "(";
        const char* spellings[] = {Param<Args>::Spelling()..., nullptr};
        for (std::size_t i = 0; i < kArity; ++i) text += (i == 0 ? "" : ", ") + std::string(spellings[i]);
        return text + ")";
    }

    static CallOutcome Invoke(FARPROC address, const std::vector<ArgValue>& args) {
        if (args.size() != kArity) throw std::logic_error("wrong number of arguments for a planned call");
        return InvokeWith(address, args, std::index_sequence_for<Args...>{});
    }

    template <std::size_t... I>
    static CallOutcome InvokeWith(FARPROC address, const std::vector<ArgValue>& args,
                                  std::index_sequence<I...>) {
        const auto function = reinterpret_cast<Result (*)(Args...)>(reinterpret_cast<void*>(address));
        std::tuple<Param<Args>...> held{args[I]...};
        (void)args;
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
                       const std::string& overload) {
    using S = Signature<Function>;
    if (parameterNames.size() != S::kArity) throw std::logic_error("parameter names do not match " + name);
    // The two of an int/text pair are told apart by their last parameter:
    // "AddNRData (int value)".
    ExportedFunction entry{name, {}, S::Spelled(name), &S::Invoke, name};
    const std::vector<ArgKind> kinds = S::Kinds();
    const std::vector<std::string> names = S::Names(parameterNames);
    for (std::size_t i = 0; i < kinds.size(); ++i) entry.parameters.push_back({names[i], kinds[i]});
    if (!overload.empty() && !entry.parameters.empty()) {
        entry.label = name + " (" + overload + " " + entry.parameters.back().name + ")";
    }
    return entry;
}

// One row per export of the export list; the cast picks the overload the list
// declares, and does not compile if the header declares no such function.
std::vector<ExportedFunction> MakeTable() {
#define VKT_ENTRY(key, name, overload, Result, Types, names, family) \
    Entry<decltype(static_cast<Result(*) Types>(&VKTUtil::name))>(#name, {VKTUTIL_UNPAREN names}, overload),
    return {VKTUTIL_EXPORT_LIST(VKT_ENTRY)};
#undef VKT_ENTRY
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
