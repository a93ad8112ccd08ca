// A library that does nothing when it is loaded or unloaded: the baseline
// against which LoadLibraryW + FreeLibrary of VKTUtil.dll is compared, so the
// ratio shows the cost of the library's own load (its static construction,
// which reads the installer's configuration through the bridge, and the
// libraries it imports).
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
