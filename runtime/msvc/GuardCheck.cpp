// Control Flow Guard's check of an indirect call target. Code built with
// /guard:cf calls through __guard_check_icall_fptr, the target in ECX, before
// each indirect call. The load configuration names the pointer; a Windows
// loader that enforces CFG stores its own checker there. Where none does (Wine,
// Windows before 8.1) the default below accepts every target, as an image
// without CFG would.
#include <stdint.h>

namespace {
// Keeps every register, as the checker must: the call site may hold the
// indirect call's arguments in ECX, EDX and EAX. Hence naked, one ret.
__declspec(naked) void __fastcall AcceptEveryTarget(uintptr_t /*target*/) { __asm__ volatile("ret"); }
}  // namespace

// .00cfg is read-only data (lld merges it into .rdata): the loader makes it
// writable only for the moment it stores its checker.
#pragma section(".00cfg", read)
extern "C" __declspec(allocate(".00cfg")) void(__fastcall* const __guard_check_icall_fptr)(uintptr_t) =
    &AcceptEveryTarget;
