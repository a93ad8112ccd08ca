// Child process of the durability and shared-file tests: tracks numbered
// events under the session id given as its argument, as fast as it can, and
// after each TrackEvent that returned 0 writes the event's number and a line
// end to its standard output. It runs until it is killed, or until it has
// tracked its count of events (1,000,000 unless "--count N"), and exits 0.
// "--initialize FILE" instead tracks under a session id of its own Initialize,
// written to FILE before the first event. "--writer TAG" puts TAG in every
// event (attribute "a.writer"), so that several writers of one file can be
// told apart. "--end-in-write BYTES" tracks one event more, whose write
// ends the process after BYTES bytes, as a kill inside an append does. An
// event TrackEvent refused ends the process with exit code 3.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "VktSDKTesting.h"
#include "VktSDKWrapper.h"

namespace sdk = Kestrova::VKTDesktopSDK;

namespace {

sdk::VKTString Text(const std::string& utf8) {
    sdk::VKTString text;
    text.SetString(utf8.c_str());
    return text;
}

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow += static_cast<char>(c);
    return narrow;
}

bool SaveSessionId(const wchar_t* path, const sdk::VKTString& session) {
    const HANDLE idFile = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool saved =
        idFile != INVALID_HANDLE_VALUE &&
        WriteFile(idFile, session.c_str(), static_cast<DWORD>(session.size()), &written, nullptr) &&
        written == session.size();
    if (idFile != INVALID_HANDLE_VALUE) CloseHandle(idFile);
    return saved;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 2) return 2;
    sdk::VKTString session;
    int next = 1;
    if (std::wstring(argv[1]) == L"--initialize") {
        if (argc < 3) return 2;
        const sdk::VKTString none = Text("");
        if (sdk::Initialize(none, none, none, none, none, session) != 0) return 5;
        if (!SaveSessionId(argv[2], session)) return 6;
        next = 3;
    } else {
        session.SetStringW(argv[1]);
        next = 2;
    }
    std::string writer;
    long count = 1000000;
    long endInWrite = -1;
    for (; next + 1 < argc; next += 2) {
        const std::wstring option = argv[next];
        if (option == L"--writer") {
            writer = Narrow(argv[next + 1]);
        } else if (option == L"--count") {
            count = std::wcstol(argv[next + 1], nullptr, 10);
        } else if (option == L"--end-in-write") {
            endInWrite = std::wcstol(argv[next + 1], nullptr, 10);
        } else {
            return 2;
        }
    }
    if (next != argc) return 2;
    LocalFree(argv);

    const HANDLE reports = GetStdHandle(STD_OUTPUT_HANDLE);
    if (endInWrite >= 0) ++count;
    for (long number = 1; number <= count; ++number) {
        if (number == count && endInWrite >= 0)
            Kestrova::VKTDesktopSDK::Testing::EndProcessInNextWrite(endInWrite);
        sdk::Facet::Core core;
        core.SetType(static_cast<sdk::Facet::Core::Type>(9));
        core.SetScope(static_cast<sdk::Facet::Core::Scope>(35));
        auto* component = static_cast<sdk::Facet::Component*>(
            core.GetFacetByName(sdk::Facet::Component::FacetName(), sdk::Facet::Core::FindOrCreate));
        component->SetComponentType(Text("waypoint"));
        component->SetComponentName(Text("wp.durable"));
        // Some bulk, so a kill can land inside the write of a line.
        component->SetComponentAttribute(Text("a.padding"),
                                         Text(std::string(static_cast<std::size_t>(number % 997), 'x')));
        component->SetComponentAttribute(Text("a.number"), Text(std::to_string(number)));
        if (!writer.empty()) component->SetComponentAttribute(Text("a.writer"), Text(writer));
        if (sdk::TrackEvent(session, core.Build(sdk::JsonValue()), nullptr) != 0) return 3;
        const std::string report = std::to_string(number) + "\n";
        DWORD written = 0;
        if (!WriteFile(reports, report.data(), static_cast<DWORD>(report.size()), &written, nullptr))
            return 4;
    }
    return 0;
}
