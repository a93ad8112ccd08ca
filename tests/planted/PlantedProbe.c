/* A DLL planted under the name of one that a binary imports or once imported
   (vcruntime140.dll, msvcp140.dll, ...), as someone who can write to the
   folder would plant it. When it is loaded it leaves a file beside itself,
   "<its own file name>.loaded"; it exports one function, which the control
   imports by the planted name. */
#include <windows.h>

__declspec(dllexport) int VktPlantedProbe(void) { return 42; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t path[MAX_PATH + 16];
        const DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            lstrcatW(path, L".loaded");
            const HANDLE marker =
                CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
            if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
        }
    }
    return TRUE;
}
