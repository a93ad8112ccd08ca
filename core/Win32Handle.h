// Owning wrappers for Win32 handles: one type per kind of handle, with the
// "no handle" value part of the type. Copying is deleted, moving is allowed.
#pragma once

#include <windows.h>

#include <utility>

template <typename Handle, Handle (*NoHandle)(), void (*Close)(Handle)>
class UniqueHandle {
public:
    UniqueHandle() noexcept : handle_(NoHandle()) {}
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != NoHandle(); }
    Handle release() noexcept { return std::exchange(handle_, NoHandle()); }
    void reset(Handle handle = NoHandle()) noexcept {
        const Handle old = std::exchange(handle_, handle);
        if (old != NoHandle()) Close(old);
    }

private:
    Handle handle_;
};

namespace win32_handle_detail {
inline HANDLE InvalidFile() { return INVALID_HANDLE_VALUE; }
inline void CloseFile(HANDLE handle) { ::CloseHandle(handle); }
inline HMODULE NoModule() { return nullptr; }
inline void FreeModuleHandle(HMODULE module) { ::FreeLibrary(module); }
inline HANDLE NoObject() { return nullptr; }
inline HLOCAL NoLocalMemory() { return nullptr; }
inline void FreeLocalMemory(HLOCAL memory) { ::LocalFree(memory); }
}  // namespace win32_handle_detail

// A file from CreateFileW: invalid at INVALID_HANDLE_VALUE.
using UniqueFile = UniqueHandle<HANDLE, win32_handle_detail::InvalidFile, win32_handle_detail::CloseFile>;
// A module from LoadLibraryW: invalid at null.
using UniqueModule = UniqueHandle<HMODULE, win32_handle_detail::NoModule, win32_handle_detail::FreeModuleHandle>;
// A kernel object other than a file (a token, a process): invalid at null.
using UniqueObject = UniqueHandle<HANDLE, win32_handle_detail::NoObject, win32_handle_detail::CloseFile>;
// Memory the system allocated with LocalAlloc for the caller to free.
using UniqueLocalMemory =
    UniqueHandle<HLOCAL, win32_handle_detail::NoLocalMemory, win32_handle_detail::FreeLocalMemory>;
