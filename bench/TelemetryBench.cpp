// What VKTUtil.dll costs the installer's user-interface thread: one member of
// each event family with logging off and on, Destroy as the product table
// grows, AddAttributeToSetup as the setup waypoint grows (each addition
// rewrites all its attributes), and loading and unloading the library. Each
// figure has a baseline measured in the same run (Baseline.h) over the very
// events the library handed to the SDK.
#include <catch2/catch.hpp>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "Baseline.h"
#include "BenchEnvironment.h"
#include "BenchResults.h"
#include "ProcessMemory.h"
#include "VktSDKTesting.h"

namespace {

namespace sdktest = Kestrova::VKTDesktopSDK::Testing;
using nlohmann::json;

// While it lives, the SDK's journal records the calls, so the events a call
// makes can be taken as the baseline's. It is off while anything is measured:
// a normal run keeps no journal.
class RecordingJournal {
public:
    RecordingJournal() {
        sdktest::ClearJournal();
        sdktest::SetJournalRecording(true);
    }
    ~RecordingJournal() {
        sdktest::SetJournalRecording(false);
        sdktest::ClearJournal();
    }
    RecordingJournal(const RecordingJournal&) = delete;
    RecordingJournal& operator=(const RecordingJournal&) = delete;
};

// The events TrackEvent received since the journal was last emptied, as the
// SDK built them.
std::vector<json> TrackedEvents() {
    std::vector<json> events;
    for (const auto& call : sdktest::Journal()) {
        if (call.function == "TrackEvent") events.push_back(json::parse(call.args.at(1)));
    }
    return events;
}

std::string ComponentName(const json& event) { return event["facets"]["component"].value("name", ""); }

std::size_t AttributeCount(const json& event) { return event["facets"]["component"]["attributes"].size(); }

// One Catch2 benchmark of call. The SDK's event files stay between samples:
// deleting them would make the first event of every sample create its file,
// which no installer run does.
void Measure(const std::string& name, const std::function<void()>& call) {
    BENCHMARK(std::string(name)) { call(); };
}

void MeasureBaseline(const std::string& name, std::vector<json> events) {
    const SerialiseAndAppend baseline(BenchEnvironment::Current().TempFolder() + L"baseline.jsonl",
                                      std::move(events));
    BENCHMARK_ADVANCED(std::string(name))(Catch::Benchmark::Chronometer meter) {
        baseline.Truncate();
        meter.measure([&] { baseline(); });
    };
}

// TrackEvent of the SDK with an event built from the same content as the
// given one, under the empty session id.
void MeasureTrackEventAlone(const std::string& name, const json& like) {
    namespace sdk = Kestrova::VKTDesktopSDK;
    const json& component = like["facets"]["component"];
    sdk::Facet::Core core;
    core.SetType(static_cast<sdk::Facet::Core::Type>(like["type"].get<int>()));
    core.SetScope(static_cast<sdk::Facet::Core::Scope>(like["scope"].get<int>()));
    auto& facet = static_cast<sdk::Facet::Component&>(
        *core.GetFacetByName(sdk::Facet::Component::FacetName(), sdk::Facet::Core::FindOrCreate));
    const auto text = [](const std::string& value) {
        sdk::VKTString result;
        result.SetString(value.c_str());
        return result;
    };
    facet.SetComponentType(text(component["type"].get<std::string>()));
    facet.SetComponentName(text(component["name"].get<std::string>()));
    for (const auto& attribute : component["attributes"].items()) {
        facet.SetComponentAttribute(text(attribute.key()), text(attribute.value().get<std::string>()));
    }
    const sdk::JsonValue extra;
    const sdk::JsonValue event = core.Build(extra);
    const sdk::VKTString session = text("");
    Measure(name, [&] { sdk::TrackEvent(session, event, nullptr); });
}

void MeasureLoggingBaseline(const std::string& name, std::vector<json> events,
                            std::vector<std::vector<std::wstring>> logLines) {
    const std::wstring folder = BenchEnvironment::Current().TempFolder();
    const SerialiseAppendAndLog baseline(folder + L"baseline.jsonl", folder + L"baseline.log",
                                         std::move(events), std::move(logLines));
    BENCHMARK_ADVANCED(std::string(name))(Catch::Benchmark::Chronometer meter) {
        baseline.Truncate();
        meter.measure([&] { baseline(); });
    };
}

// The lines of the library's log, each without its stamp ("M/D/YYYY; h:m:s; ")
// and line end.
std::vector<std::wstring> LoggedTexts(const std::wstring& path) {
    std::vector<std::wstring> texts;
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return texts;
    std::wstring log;
    wchar_t block[4096];
    DWORD got = 0;
    while (ReadFile(file.get(), block, sizeof block, &got, nullptr) && got > 0)
        log.append(block, got / sizeof(wchar_t));
    for (std::size_t start = 0; start < log.size();) {
        std::size_t end = log.find(L"\r\n", start);
        if (end == std::wstring::npos) end = log.size();
        const std::wstring line = log.substr(start, end - start);
        const std::size_t stamp = line.find(L"; ", line.find(L"; ") + 2);
        texts.push_back(stamp == std::wstring::npos ? line : line.substr(stamp + 2));
        start = end + 2;
    }
    return texts;
}

// What one call writes to the library's log: the lines a run with two calls
// has beyond a run with one, where the two runs part.
std::vector<std::wstring> LogLinesOfOneCall(const std::function<void()>& call) {
    BenchEnvironment& environment = BenchEnvironment::Current();
    const TelemetryExports& dll = environment.Exports();
    const auto run = [&](int calls) {
        REQUIRE(dll.Initialize(environment.Whitelist().c_str(), true));
        for (int i = 0; i < calls; ++i) call();
        dll.Destroy();
        return LoggedTexts(environment.TempFolder() + L"Setup_VKT.log");
    };
    const std::vector<std::wstring> once = run(1);
    const std::vector<std::wstring> twice = run(2);
    REQUIRE(twice.size() >= once.size());
    std::size_t common = 0;
    while (common < once.size() && once[common] == twice[common]) ++common;
    return {twice.begin() + static_cast<std::ptrdiff_t>(common),
            twice.begin() + static_cast<std::ptrdiff_t>(common + twice.size() - once.size())};
}

std::wstring Numbered(const wchar_t* prefix, int number) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%ls%04d", prefix, number);
    return text;
}

}  // namespace

TEST_CASE("one member of each family, logging off and on", "[family]") {
    BenchEnvironment& environment = BenchEnvironment::Current();
    const TelemetryExports& dll = environment.Exports();
    const struct Member {
        std::string figure;
        std::string component;  // of the event the call makes or adds to
        std::function<void()> call;
    } members[] = {
        {"wpPageInit (interface)", "wp.page", [&] { dll.wpPageInit(L"Welcome"); }},
        {"DownloadBegin (download)", "wp.download",
         [&] { dll.DownloadBegin(L"https://cdn.example.com/products/studio/1.0/setup.bin", true); }},
        {"InstallBegin (install)", "wp.product", [&] { dll.InstallBegin(L"Studio Pro"); }},
        {"AddFeature (product attribute)", "wp.product",
         [&] { dll.AddFeature(L"Studio Pro", L"Spell checking", 1); }},
        {"AddAttributeToSetup (setup)", "wp.setup",
         [&] { dll.AddAttributeToSetup(L"a.install.mode", L"silent"); }},
    };

    // The event of each call as it reaches the SDK: an immediate event at
    // once, a product or setup attribute with the waypoint Destroy sends.
    std::vector<json> baselineEvents;
    std::vector<std::vector<std::wstring>> logLines;
    for (const Member& member : members) {
        logLines.push_back(LogLinesOfOneCall(member.call));
        REQUIRE(!logLines.back().empty());
        REQUIRE(dll.Initialize(environment.Whitelist().c_str(), false));
        const RecordingJournal journal;
        member.call();
        dll.Destroy();
        json found;
        for (const json& event : TrackedEvents()) {
            if (ComponentName(event) == member.component) {
                found = event;
                break;
            }
        }
        REQUIRE(!found.is_null());
        baselineEvents.push_back(found);
    }

    for (const bool logging : {false, true}) {
        REQUIRE(dll.Initialize(environment.Whitelist().c_str(), logging));
        for (const Member& member : members)
            Measure(member.figure + (logging ? ", log on" : ", log off"), member.call);
        dll.Destroy();
    }
    // The last step of the road alone, for the wp.page event: what of the
    // first figure is the SDK stand-in's own work (stamping the event,
    // serialising it and one append to the session's open file).
    const std::string sdkFigure = "SDK stand-in's TrackEvent alone (wp.page)";
    MeasureTrackEventAlone(sdkFigure, baselineEvents[0]);

    for (std::size_t index = 0; index < std::size(members); ++index) {
        const std::string baseline = "baseline: " + ComponentName(baselineEvents[index]) + " event of " +
                                     members[index].figure.substr(0, members[index].figure.find(' '));
        MeasureBaseline(baseline, {baselineEvents[index]});
        AddRow(members[index].figure + ", log off", baseline);
        AddRow(members[index].figure + ", log on", baseline);
        if (index == 0) AddRow(sdkFigure, baseline);
    }
    // The logging-on figures again, beside a baseline that also writes the
    // call's log lines: what the log itself must cost.
    for (std::size_t index = 0; index < std::size(members); ++index) {
        const std::string call = members[index].figure.substr(0, members[index].figure.find(' '));
        const std::string baseline = "baseline with log: " + ComponentName(baselineEvents[index]) +
                                     " event of " + call + " + " + std::to_string(logLines[index].size()) +
                                     " log line" + (logLines[index].size() == 1 ? "" : "s");
        MeasureLoggingBaseline(baseline, {baselineEvents[index]}, {logLines[index]});
        AddRow(members[index].figure + ", log on", baseline);
    }
}

TEST_CASE("Destroy with 0, 10, 100 and 1000 product waypoints", "[destroy]") {
    BenchEnvironment& environment = BenchEnvironment::Current();
    const TelemetryExports& dll = environment.Exports();
    for (const int products : {0, 10, 100, 1000}) {
        REQUIRE(dll.Initialize(environment.Whitelist().c_str(), false));
        for (int index = 0; index < products; ++index) {
            dll.AddFeature(Numbered(L"Product ", index).c_str(), L"Spell checking", 1);
        }
        // The first Destroy ends the session; its events are the baseline's.
        // Destroy keeps what it sent, so every later call sends the same
        // waypoints again (under the empty session id).
        std::vector<json> events;
        {
            const RecordingJournal journal;
            dll.Destroy();
            events = TrackedEvents();
        }
        REQUIRE(events.size() == static_cast<std::size_t>(products) + 1);

        const std::string figure = "Destroy, " + std::to_string(products) + " product waypoints";
        const int sent = products + 1;
        const std::string baseline =
            "baseline: the " + std::to_string(sent) + (sent == 1 ? " event" : " events") + " it sends";
        Measure(figure, [&] { dll.Destroy(); });
        MeasureBaseline(baseline, std::move(events));
        AddRow(figure, baseline, sent, "event sent");
    }
}

TEST_CASE("AddAttributeToSetup with 10, 100 and 1000 attributes held", "[setup]") {
    BenchEnvironment& environment = BenchEnvironment::Current();
    const TelemetryExports& dll = environment.Exports();
    for (const int held : {10, 100, 1000}) {
        REQUIRE(dll.Initialize(environment.Whitelist().c_str(), false));
        // The waypoint starts with "a.setup"; held - 1 more make held.
        for (int index = 1; index < held; ++index) {
            dll.AddAttributeToSetup(Numbered(L"a.bench.", index).c_str(), L"value");
        }
        std::vector<json> events;
        {
            const RecordingJournal journal;
            dll.Destroy();  // the setup waypoint stays and takes further attributes
            events = TrackedEvents();
        }
        REQUIRE(events.size() == 1u);
        REQUIRE(AttributeCount(events[0]) == static_cast<std::size_t>(held));

        // Replacing one attribute keeps the count at held for every call.
        const std::wstring name = Numbered(L"a.bench.", 1);
        REQUIRE(dll.AddAttributeToSetup(name.c_str(), L"changed"));
        const std::string figure = "AddAttributeToSetup, " + std::to_string(held) + " attributes held";
        const std::string baseline = "baseline: wp.setup event of " + std::to_string(held) + " attributes";
        Measure(figure, [&] { dll.AddAttributeToSetup(name.c_str(), L"changed"); });
        MeasureBaseline(baseline, std::move(events));
        AddRow(figure, baseline, held, "attribute held");
    }
}

TEST_CASE("LoadLibraryW + FreeLibrary of VKTUtil.dll", "[load]") {
    BenchEnvironment& environment = BenchEnvironment::Current();
    // While the benchmark holds the library, a load would only count a reference.
    environment.ReleaseTelemetry();
    const std::wstring library = BenchEnvironment::LibraryPath();
    const std::wstring empty = BenchEnvironment::EmptyLibraryPath();
    for (const std::wstring& path : {library, empty}) {
        const HMODULE module = LoadLibraryW(path.c_str());
        REQUIRE(module != nullptr);
        FreeLibrary(module);
    }

    const std::string figure = "LoadLibraryW + FreeLibrary of VKTUtil.dll";
    const std::string baseline = "baseline: the same of an empty DLL";
    BENCHMARK(std::string(figure)) {
        const HMODULE module = LoadLibraryW(library.c_str());
        FreeLibrary(module);
        return module;
    };
    BENCHMARK(std::string(baseline)) {
        const HMODULE module = LoadLibraryW(empty.c_str());
        FreeLibrary(module);
        return module;
    };
    AddRow(figure, baseline);
    environment.LoadTelemetry();
}

TEST_CASE("private bytes over 100,000 immediate events", "[memory]") {
    BenchEnvironment& environment = BenchEnvironment::Current();
    const TelemetryExports& dll = environment.Exports();
    constexpr int kFirst = 1000, kLast = 100000;
    REQUIRE(dll.Initialize(environment.Whitelist().c_str(), false));
    MemoryFigure memory;
    memory.name = "wpPageInit (interface), log off";
    memory.firstEvents = kFirst;
    memory.lastEvents = kLast;
    for (int event = 0; event < kFirst; ++event) dll.wpPageInit(L"Welcome");
    memory.bytesAfterFirst = PrivateBytes();
    for (int event = kFirst; event < kLast; ++event) dll.wpPageInit(L"Welcome");
    memory.bytesAfterLast = PrivateBytes();
    dll.Destroy();
    REQUIRE(memory.bytesAfterFirst > 0);
    AddMemoryFigure(memory);
}
