/* The load configuration of an MSVC-ABI image, which Windows reads at load:
   the stack cookie, the linker's table of safe exception handlers (SafeSEH;
   Windows refuses to dispatch an exception to a handler outside it) and
   Control Flow Guard's pointers and tables. The tables and flags are symbols
   lld-link defines (/safeseh, /guard:cf); an absolute symbol's address is its
   value, hence the counts and flags taken by address. */
#include <windows.h>

#include <stddef.h>
#include <stdint.h>

/* The 32-bit layout up to the long-jump table, as the PE format documents it;
   Wine's winnt.h stops at SEHandlerCount. */
typedef struct {
    DWORD Size;
    DWORD TimeDateStamp;
    WORD MajorVersion;
    WORD MinorVersion;
    DWORD GlobalFlagsClear;
    DWORD GlobalFlagsSet;
    DWORD CriticalSectionDefaultTimeout;
    DWORD DeCommitFreeBlockThreshold;
    DWORD DeCommitTotalFreeThreshold;
    DWORD LockPrefixTable;
    DWORD MaximumAllocationSize;
    DWORD VirtualMemoryThreshold;
    DWORD ProcessHeapFlags;
    DWORD ProcessAffinityMask;
    WORD CSDVersion;
    WORD DependentLoadFlags;
    DWORD EditList;
    DWORD SecurityCookie;
    DWORD SEHandlerTable;
    DWORD SEHandlerCount;
    DWORD GuardCFCheckFunctionPointer;
    DWORD GuardCFDispatchFunctionPointer;
    DWORD GuardCFFunctionTable;
    DWORD GuardCFFunctionCount;
    DWORD GuardFlags;
    WORD CodeIntegrityFlags;
    WORD CodeIntegrityCatalog;
    DWORD CodeIntegrityCatalogOffset;
    DWORD CodeIntegrityReserved;
    DWORD GuardAddressTakenIatEntryTable;
    DWORD GuardAddressTakenIatEntryCount;
    DWORD GuardLongJumpTargetTable;
    DWORD GuardLongJumpTargetCount;
} VktLoadConfig;

extern uintptr_t __security_cookie;
extern PVOID __safe_se_handler_table[];
extern BYTE __safe_se_handler_count;
extern void* const __guard_check_icall_fptr;
extern DWORD __guard_fids_table[];
extern BYTE __guard_fids_count;
extern BYTE __guard_flags;
extern DWORD __guard_iat_table[];
extern BYTE __guard_iat_count;
extern DWORD __guard_longjmp_table[];
extern BYTE __guard_longjmp_count;

/* GuardCFDispatchFunctionPointer stays 0: 32-bit code calls through the check
   pointer and then the target itself; only 64-bit code dispatches through a
   pointer. */
const VktLoadConfig _load_config_used = {
    .Size = sizeof(VktLoadConfig),
    .SecurityCookie = (DWORD)&__security_cookie,
    .SEHandlerTable = (DWORD)__safe_se_handler_table,
    .SEHandlerCount = (DWORD)&__safe_se_handler_count,
    .GuardCFCheckFunctionPointer = (DWORD)&__guard_check_icall_fptr,
    .GuardCFFunctionTable = (DWORD)__guard_fids_table,
    .GuardCFFunctionCount = (DWORD)&__guard_fids_count,
    .GuardFlags = (DWORD)&__guard_flags,
    .GuardAddressTakenIatEntryTable = (DWORD)__guard_iat_table,
    .GuardAddressTakenIatEntryCount = (DWORD)&__guard_iat_count,
    .GuardLongJumpTargetTable = (DWORD)__guard_longjmp_table,
    .GuardLongJumpTargetCount = (DWORD)&__guard_longjmp_count,
};
