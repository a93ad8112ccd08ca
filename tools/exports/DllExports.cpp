#include "DllExports.h"

#include "DemangleName.h"

namespace {

struct ExportEntry {
    std::string demangled;
    FARPROC address;
};

std::vector<ExportEntry> ReadExports(HMODULE module) {
    std::vector<ExportEntry> entries;
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.Size == 0) return entries;
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        const char* mangled = reinterpret_cast<const char*>(base + names[i]);
        entries.push_back(
            {DemangleName(mangled), reinterpret_cast<FARPROC>(const_cast<BYTE*>(base + functions[ordinals[i]]))});
    }
    return entries;
}

}  // namespace

std::vector<std::string> ExportedSignatures(HMODULE module) {
    std::vector<std::string> result;
    for (const auto& entry : ReadExports(module)) result.push_back(entry.demangled);
    return result;
}

FARPROC FindExport(HMODULE module, const std::string& signature) {
    for (const auto& entry : ReadExports(module)) {
        if (entry.demangled == signature) return entry.address;
    }
    return nullptr;
}
