#include "ConfigFileBytes.h"

#include <windows.h>

#include <utility>

namespace {

// Owns a file handle from CreateFileW; invalid at INVALID_HANDLE_VALUE.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

}  // namespace

std::optional<std::string> ReadConfigFileBytes(const wchar_t* path) {
    // Every kind of sharing, so that an installer holding the file open does
    // not stop the read.
    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    // A pipe or a device may never end.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;

    // Read one byte past the bound: a file that grows while it is read is
    // refused like one that was too large from the start.
    std::string bytes(kMaxConfigFileBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        DWORD read = 0;
        const DWORD wanted = static_cast<DWORD>(bytes.size() - filled);
        if (!ReadFile(file.get(), &bytes[filled], wanted, &read, nullptr)) return std::nullopt;
        if (read == 0) break;
        filled += read;
    }
    if (filled > kMaxConfigFileBytes) return std::nullopt;
    bytes.resize(filled);
    return bytes;
}
