// What the MSVC-ABI start-up of a DLL and of an EXE share: the tables of
// initialisers the compiler places in the .CRT$X* sections, and the stack
// cookie. Microsoft's CRT keeps these in its static part, which is not
// available here.
#pragma once

using VktInitializer = void(__cdecl*)();
using VktCheckedInitializer = int(__cdecl*)();

// Sets the stack cookie; called first at every entry point, before any
// function that carries a cookie runs.
extern "C" void __cdecl __security_init_cookie();

// Runs the C initialisers (.CRT$XI*) and then the C++ constructors of static
// objects (.CRT$XC*); false when a C initialiser failed.
bool VktRunInitializers();
