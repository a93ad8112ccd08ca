// Entry point of VKTUtil.dll. It does no work of its own: the state record is
// built by static construction and torn down by static destruction, which the
// C runtime runs around this function.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/) { return TRUE; }
