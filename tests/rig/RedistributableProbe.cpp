// A program built as one that needs the Visual C++ redistributable: linked
// with vcruntime140's import library, its try/catch and its memcpy are bound
// to vcruntime140.dll. It shows that the runs meant to be without the
// redistributable are: there it does not start.
#include <cstdio>
#include <cstring>
#include <stdexcept>

int main() {
    char copy[16] = {};
    void* (*const copyBytes)(void*, const void*, size_t) = &std::memcpy;
    copyBytes(copy, "started", 8);
    try {
        throw std::runtime_error(copy);
    } catch (const std::runtime_error& error) {
        std::printf("%s\n", error.what());
    }
    return 0;
}
