#include "AppendLock.h"

#include <map>
#include <utility>

#include "LinkCheck.h"

namespace vktsdk {
namespace {

// How long one owner may hold the lock before a waiting writer takes it
// over. An append takes microseconds; a writer descheduled on a busy
// machine for this long is far rarer than one that will never give it back.
constexpr ULONGLONG kLongestHoldMs = 2000;

// False once the process of this id has ended; a process this one may not
// open (another user's, a protected one) still runs. Waited on where it can
// be, since an exit code can be STILL_ACTIVE's value; else asked for that.
bool ProcessRuns(DWORD id) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process != nullptr) {
        const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
        CloseHandle(process);
        return runs;
    }
    process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

std::map<std::wstring, AppendLock>& KeptLocks() {
    static std::map<std::wstring, AppendLock> locks;
    return locks;
}

}  // namespace

AppendLock* AppendLockFor(const std::wstring& folder, const std::wstring& name) {
    AppendLock& lock = KeptLocks()[folder + L"\\" + name];
    return lock.valid() || lock.Open(folder, name) ? &lock : nullptr;
}

void ForgetAppendLocks() { KeptLocks().clear(); }

AppendLock::~AppendLock() { Reset(); }

AppendLock::AppendLock(AppendLock&& other) noexcept
    : file_(std::move(other.file_)), record_(std::exchange(other.record_, nullptr)) {}

AppendLock& AppendLock::operator=(AppendLock&& other) noexcept {
    if (this != &other) {
        Reset();
        file_ = std::move(other.file_);
        record_ = std::exchange(other.record_, nullptr);
    }
    return *this;
}

void AppendLock::Reset() noexcept {
    if (record_ != nullptr) UnmapViewOfFile(record_);
    record_ = nullptr;
    file_.reset();
}

bool AppendLock::Open(const std::wstring& folder, const std::wstring& name) {
    Reset();
    // Beside the folder, not in it: readers of the events folder take every
    // file there for JSON Lines.
    const std::wstring locks = folder.substr(0, folder.rfind(L'\\')) + L"\\Locks";
    file_ = OpenPlainFile(locks, name + L".lock", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!file_.valid()) return false;
    // A mapping of the file itself, shared by every process that maps it;
    // it makes the file as long as the record when it is shorter.
    const HANDLE mapping =
        CreateFileMappingW(file_.get(), nullptr, PAGE_READWRITE, 0, sizeof(Record), nullptr);
    if (mapping == nullptr) {
        file_.reset();
        return false;
    }
    record_ =
        static_cast<Record*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(Record)));
    CloseHandle(mapping);  // the view keeps it
    if (record_ == nullptr) file_.reset();
    return record_ != nullptr;
}

void AppendLock::Take() {
    const auto me = static_cast<LONG>(GetCurrentProcessId());
    LONG waitedFor = 0;
    ULONGLONG waitingSince = 0;
    for (unsigned attempt = 1;; ++attempt) {
        const LONG owner = InterlockedCompareExchange(&record_->owner, me, 0);
        if (owner == 0) return;
        bool stale = owner == me;
        if (!stale && attempt % 256 == 0) {
            const ULONGLONG now = GetTickCount64();
            if (owner != waitedFor) {
                waitedFor = owner;
                waitingSince = now;
            }
            // Left by a process that ended inside its append, or held far
            // longer than any append takes: by a process that hangs, by one
            // whose id was reused after a kill, or by someone who wrote an
            // id into the file. Waiting on would hang the installer.
            stale = now - waitingSince >= kLongestHoldMs || !ProcessRuns(static_cast<DWORD>(owner));
        }
        if (stale) {
            if (InterlockedCompareExchange(&record_->owner, me, owner) == owner) return;
            continue;
        }
        // An append holds the lock for microseconds: yield, and sleep only
        // when the owner seems stopped.
        if (attempt % 8 == 0) Sleep(attempt > 4096 ? 1 : 0);
    }
}

void AppendLock::Give() {
    InterlockedCompareExchange(&record_->owner, 0, static_cast<LONG>(GetCurrentProcessId()));
}

LONGLONG AppendLock::EndOfOwnLastAppend() const {
    return record_->lastWriter == static_cast<LONG>(GetCurrentProcessId()) ? record_->end : -1;
}

void AppendLock::BeginAppend(LONGLONG start) {
    record_->end = start;
    record_->lastWriter = kAppending;
}

LONGLONG AppendLock::StartOfUnfinishedAppend() const {
    return record_->lastWriter == kAppending ? record_->end : -1;
}

void AppendLock::RecordAppend(LONGLONG end) {
    record_->end = end;
    record_->lastWriter = static_cast<LONG>(GetCurrentProcessId());
}

}  // namespace vktsdk
