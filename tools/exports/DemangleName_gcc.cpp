#include <cxxabi.h>

#include <cstdlib>

#include "DemangleName.h"

std::string DemangleName(const char* decorated) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(decorated, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : decorated;
    std::free(demangled);
    return name;
}
