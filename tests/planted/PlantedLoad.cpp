// Stands for the MSI action in the planted-DLL tests, run as a child so that
// Wine's load order for the planted names is the one its parent set:
//   planted_load control FOLDER
//       loads FOLDER\planted_control.dll with the action's search flags and
//       calls it; exit 0 when it answered.
//   planted_load private SOURCE NAME...
//       makes a private folder below %TEMP% as the action does, writes into
//       it the files the action carries (read from SOURCE) and, under each
//       NAME, SOURCE\planted_probe.dll; loads VKTUtil.dll from it as the
//       action does and reports one run. Prints "folder PATH", then "loaded
//       NAME" for each planted DLL that was loaded; exit 0 when the run was
//       reported.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "InstallReport.h"
#include "PrivateFolder.h"
#include "VktFunctions.h"
#include "Win32Handle.h"

namespace {

// The action's flags: the library's folder for its neighbours, System32 for the rest.
constexpr DWORD kLoadFlags = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? static_cast<size_t>(size) : 1u, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

bool ReadBytes(const std::wstring& path, std::string& bytes) {
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int RunControl(const std::wstring& folder) {
    UniqueModule control(LoadLibraryExW((folder + L"\\planted_control.dll").c_str(), nullptr, kLoadFlags));
    if (!control) {
        std::printf("the control did not load (error %lu)\n", GetLastError());
        return 2;
    }
    using Answer = int (*)();
    const auto answer =
        reinterpret_cast<Answer>(reinterpret_cast<void*>(GetProcAddress(control.get(), "VktPlantedControl")));
    return answer != nullptr && answer() == 42 ? 0 : 3;
}

int RunPrivate(const std::wstring& source, const std::vector<std::wstring>& planted) {
    wchar_t temp[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, temp) == 0) return 2;
    PrivateFolder folder;
    if (!folder.Create(temp, FreshFolderName(L"VKTUtil", 1))) {
        std::printf("no folder: %s\n", Utf8(folder.Error()).c_str());
        return 2;
    }
    std::printf("folder %s\n", Utf8(folder.Path()).c_str());
    for (std::size_t i = 0; i < kCarriedFileCount; ++i) {
        std::string bytes;
        if (!ReadBytes(source + L"\\" + kCarriedFiles[i].file, bytes)) {
            if (kCarriedFiles[i].required) return 2;
            continue;
        }
        if (!folder.AddFile(kCarriedFiles[i].file, bytes)) return 2;
    }
    std::string probe;
    if (!ReadBytes(source + L"\\planted_probe.dll", probe)) return 2;
    for (const std::wstring& name : planted) {
        if (!folder.AddFile(name, probe)) return 2;
    }

    wchar_t saved[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, saved);
    // The bridge reads kpxconfig.xml from the current directory while the
    // library loads.
    SetCurrentDirectoryW(folder.Path().c_str());
    UniqueModule library(LoadLibraryExW((folder.Path() + L"\\VKTUtil.dll").c_str(), nullptr, kLoadFlags));
    const DWORD loadError = GetLastError();
    SetCurrentDirectoryW(saved);
    int status = 0;
    VktFunctions vkt;
    std::wstring missing;
    if (!library) {
        std::printf("VKTUtil.dll did not load (error %lu)\n", loadError);
        status = 2;
    } else if (!vkt.Find(library.get(), missing)) {
        status = 2;
    } else {
        if (!vkt.Initialize((folder.Path() + L"\\whitelist.xml").c_str(), false)) status = 3;
        vkt.InstallBegin(L"Example Product");
        vkt.InstallEnd(L"Example Product");
        vkt.Destroy();
    }
    library.reset();
    for (const std::wstring& name : planted) {
        if (Exists(folder.Path() + L"\\" + name + L".loaded")) std::printf("loaded %s\n", Utf8(name).c_str());
    }
    std::fflush(stdout);
    return status;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) return 1;
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"control" && argc == 3) return RunControl(argv[2]);
    if (mode == L"private" && argc >= 3)
        return RunPrivate(argv[2], std::vector<std::wstring>(argv + 3, argv + argc));
    std::fprintf(stderr, "usage: planted_load control FOLDER | private SOURCE NAME...\n");
    return 1;
}
