// The virtual table of std::type_info, which every RTTI descriptor the
// compiler emits points at. Microsoft keeps it in the static CRT; neither
// Wine's vcruntime140 nor the real one exports it. Its one slot, the deleting
// destructor, is never called: type descriptors are static data.
#include <windows.h>

namespace {
void __fastcall TypeInfoDeletingDestructor(void* /*self*/, void* /*unused*/, unsigned /*flags*/) {}
}

extern "C" const void* const vkt_type_info_vftable[1] = {reinterpret_cast<const void*>(&TypeInfoDeletingDestructor)};
#pragma comment(linker, "/alternatename:??_7type_info@@6B@=_vkt_type_info_vftable")
