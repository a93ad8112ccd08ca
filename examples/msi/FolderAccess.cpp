#include "FolderAccess.h"

#include <sddl.h>

#include <string>
#include <vector>

namespace {

// The SID of the process's user in its string form; empty when it cannot be read.
std::wstring UserSid() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::wstring();
    const UniqueObject token(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return std::wstring();
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return std::wstring();
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return std::wstring();
    const UniqueLocalMemory owned(text);
    return text;
}

}  // namespace

FolderWriters WritersOfThisProcess() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return FolderWriters::Creator;
    const UniqueObject token(raw);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size))
        return FolderWriters::Creator;
    return elevation.TokenIsElevated ? FolderWriters::AdministratorsAndSystem : FolderWriters::Creator;
}

FolderSecurity::FolderSecurity(FolderWriters writers) {
    // D:P is a protected DACL: nothing inherited from %TEMP%. OICI: files and
    // folders made inside inherit the entry. FA: full control.
    std::wstring text = L"D:P";
    if (writers == FolderWriters::AdministratorsAndSystem) {
        text += L"(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
    } else {
        const std::wstring user = UserSid();
        if (user.empty()) return;
        text += L"(A;OICI;FA;;;" + user + L")";
    }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return;
    descriptor_.reset(descriptor);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor;
    attributes_.bInheritHandle = FALSE;
}
