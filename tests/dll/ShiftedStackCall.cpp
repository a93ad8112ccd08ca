#include "ShiftedStackCall.h"

#include <stdexcept>

#if !defined(__i386__) || !(defined(__GNUC__) || defined(__clang__))
#error "The shifted-stack call is written for 32-bit x86 in GCC's assembler syntax (GCC or clang)"
#endif

extern "C" std::uint64_t vkt_call_on_shifted_stack(const void* function, const std::uint32_t* slots,
                                                   std::uint32_t count, std::uint32_t shift);

// Frame: 8(%ebp) function, 12 slots, 16 count, 20 shift. The stack is first
// aligned to 16, then padded by (shift - 4 * count) mod 16 so that after the
// slots are pushed it sits at 16n - shift. The frame pointer restores it.
asm(R"(
    .text
    .globl _vkt_call_on_shifted_stack
    .def _vkt_call_on_shifted_stack; .scl 2; .type 32; .endef
_vkt_call_on_shifted_stack:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
    andl $-16, %esp
    movl %ecx, %eax
    shll $2, %eax
    negl %eax
    addl 20(%ebp), %eax
    andl $15, %eax
    subl %eax, %esp
1:
    testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:
    call *8(%ebp)
    leal -8(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

std::uint64_t CallOnShiftedStack(const void* function, const std::vector<std::uint32_t>& slots,
                                 std::uint32_t shift) {
    if (function == nullptr) throw std::invalid_argument("no function to call");
    if (shift % 4 != 0 || shift > 12) throw std::invalid_argument("shift must be 0, 4, 8 or 12");
    return vkt_call_on_shifted_stack(function, slots.data(), static_cast<std::uint32_t>(slots.size()), shift);
}
