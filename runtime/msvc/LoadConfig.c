/* The load configuration of an MSVC-ABI image: the linker's table of safe
   exception handlers (SafeSEH) and the stack cookie. Windows reads it at load
   and refuses to dispatch an exception to a handler outside the table. */
#include <windows.h>

#include <stdint.h>

extern PVOID __safe_se_handler_table[];
extern BYTE __safe_se_handler_count;
extern uintptr_t __security_cookie;

const IMAGE_LOAD_CONFIG_DIRECTORY32 _load_config_used = {
    .Size = sizeof(IMAGE_LOAD_CONFIG_DIRECTORY32),
    .SecurityCookie = (DWORD)&__security_cookie,
    .SEHandlerTable = (DWORD)__safe_se_handler_table,
    .SEHandlerCount = (DWORD)&__safe_se_handler_count,
};
