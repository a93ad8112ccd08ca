// The one place where the two C++ ABIs of the build differ for finding
// exports: how a decorated name reads as a signature. Each ABI has its own
// source (DemangleName_gcc.cpp, DemangleName_msvc.cpp).
#pragma once

#include <string>

// The signature a decorated export name stands for, spelled as GCC's
// demangler spells it, e.g. "VKTUtil::Initialize(wchar_t const*, bool)";
// the name itself when it is not a C++ name.
std::string DemangleName(const char* decorated);
