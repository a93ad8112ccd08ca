#include <cstdlib>
#include <cstring>

#include "DemangleName.h"

// The runtime's own undecorator, exported by vcruntime140.
extern "C" char* __cdecl __unDName(char* buffer, const char* decorated, int size, void*(__cdecl* allocate)(size_t),
                                   void(__cdecl* release)(void*), unsigned short flags);

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::string::size_type at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// "public: static bool __cdecl VKTUtil::Initialize(wchar_t const *,bool)"
// becomes "VKTUtil::Initialize(wchar_t const*, bool)". A pointer parameter's
// own const, which MSVC's decoration keeps and GCC's drops, is left out.
std::string AsGccSpelling(std::string text) {
    const std::string::size_type convention = text.find("__cdecl ");
    if (convention != std::string::npos) text.erase(0, convention + std::strlen("__cdecl "));
    for (const char* keyword : {"class ", "struct ", "enum ", "union "}) ReplaceAll(text, keyword, "");
    ReplaceAll(text, " *", "*");
    ReplaceAll(text, " &", "&");
    ReplaceAll(text, "* const,", "*,");
    ReplaceAll(text, "* const)", "*)");
    ReplaceAll(text, ",", ", ");
    ReplaceAll(text, "(void)", "()");
    return text;
}

}  // namespace

std::string DemangleName(const char* decorated) {
    if (decorated[0] != '?') return decorated;
    char* undecorated = __unDName(nullptr, decorated, 0, std::malloc, std::free, 0);
    if (undecorated == nullptr) return decorated;
    std::string name = AsGccSpelling(undecorated);
    std::free(undecorated);
    return name;
}
