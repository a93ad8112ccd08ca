// Calls an exported cdecl function the way a caller built with another
// compiler may: every argument in a 32-bit slot, on a stack that Win32 only
// promises to be 4-byte aligned.
#pragma once

#include <cstdint>
#include <vector>

// Calls function with the given 32-bit argument slots (first slot first) so
// that the stack pointer at the call is 16n - shift, shift one of 0, 4, 8 or
// 12; 0 is the alignment GCC-built callers keep. Returns EDX:EAX, so a bool
// result is the low byte and a pointer result the low 32 bits.
std::uint64_t CallOnShiftedStack(const void* function, const std::vector<std::uint32_t>& slots,
                                 std::uint32_t shift);
