// Child process of the durability test: tracks numbered events under the
// session id given as its argument, as fast as it can, and after each
// TrackEvent that returned 0 writes the event's number and a line end to its
// standard output. It runs until it is killed (or 1,000,000 events).
// "--initialize FILE" instead tracks under a session id of its own Initialize,
// written to FILE before the first event.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "VktSDKWrapper.h"

namespace sdk = Kestrova::VKTDesktopSDK;

namespace {

sdk::VKTString Text(const std::string& utf8) {
    sdk::VKTString text;
    text.SetString(utf8.c_str());
    return text;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || (argc != 2 && !(argc == 3 && std::wstring(argv[1]) == L"--initialize"))) return 2;
    sdk::VKTString session;
    if (argc == 3) {
        const sdk::VKTString none = Text("");
        if (sdk::Initialize(none, none, none, none, none, session) != 0) return 5;
        const HANDLE idFile = CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        const bool saved =
            idFile != INVALID_HANDLE_VALUE &&
            WriteFile(idFile, session.c_str(), static_cast<DWORD>(session.size()), &written, nullptr) &&
            written == session.size();
        if (idFile != INVALID_HANDLE_VALUE) CloseHandle(idFile);
        if (!saved) return 6;
    } else {
        session.SetStringW(argv[1]);
    }
    LocalFree(argv);

    const HANDLE reports = GetStdHandle(STD_OUTPUT_HANDLE);
    for (int number = 1; number <= 1000000; ++number) {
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
        if (sdk::TrackEvent(session, core.Build(sdk::JsonValue()), nullptr) != 0) return 3;
        const std::string report = std::to_string(number) + "\n";
        DWORD written = 0;
        if (!WriteFile(reports, report.data(), static_cast<DWORD>(report.size()), &written, nullptr))
            return 4;
    }
    return 0;
}
