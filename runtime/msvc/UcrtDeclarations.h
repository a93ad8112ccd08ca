// Force-included into every translation unit of the MSVC-ABI build: what
// Wine's headers leave out of the UCRT's and the Windows SDK's declarations
// although Wine's DLLs export it, and the C++ forms of <math.h>'s
// classification macros that the UCRT's header gives C++ code.
#pragma once

// Wine's headers declare every C runtime function dllimport, atexit among
// them, where the UCRT's leave atexit to the module's own start-up code. The
// import libraries serve plain calls through their thunks just as well.
#ifndef _ACRTIMP
#define _ACRTIMP
#endif

#include <corecrt.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

struct tm;

double __cdecl _strtod_l(const char* text, char** end, _locale_t locale);
float __cdecl _strtof_l(const char* text, char** end, _locale_t locale);
int __cdecl _isupper_l(int c, _locale_t locale);
int __cdecl _islower_l(int c, _locale_t locale);
int __cdecl _isdigit_l(int c, _locale_t locale);
int __cdecl _isxdigit_l(int c, _locale_t locale);
int __cdecl ___mb_cur_max_func(void);
int __cdecl ___mb_cur_max_l_func(_locale_t locale);
long double __cdecl wcstold(const wchar_t* text, wchar_t** end);
size_t __cdecl _strftime_l(char* out, size_t size, const char* format, const struct tm* time, _locale_t locale);
int __cdecl _iswxdigit_l(wint_t c, _locale_t locale);
int __cdecl _iswcntrl_l(wint_t c, _locale_t locale);
errno_t __cdecl wcrtomb_s(size_t* written, char* out, size_t size, wchar_t c, mbstate_t* state);
const unsigned short* __cdecl __pctype_func(void);
int* __cdecl __sys_nerr(void);
errno_t __cdecl _gmtime32_s(struct tm* result, const __time32_t* time);
unsigned int __cdecl _set_abort_behavior(unsigned int flags, unsigned int mask);
void __cdecl _initterm(void(__cdecl** first)(void), void(__cdecl** last)(void));
int __cdecl _initterm_e(int(__cdecl** first)(void), int(__cdecl** last)(void));
#ifndef _sys_nerr
#define _sys_nerr (*__sys_nerr())
#endif

#ifndef _TIMESPEC_DEFINED
#define _TIMESPEC_DEFINED
struct timespec {
    time_t tv_sec;
    long tv_nsec;
};
#endif

#ifdef __cplusplus
}
#endif

// The UCRT's localtime_s and gmtime_s are inline forwarders to the functions
// of its time_t's width, which is 32 bits in Wine's i386 headers.
#include <time.h>
static __inline errno_t localtime_s(struct tm* result, const time_t* time) { return _localtime32_s(result, time); }
static __inline errno_t gmtime_s(struct tm* result, const time_t* time) { return _gmtime32_s(result, time); }

// The release forms of two debug-CRT calls that Wine's <crtdbg.h> lacks.
#ifndef _CRTDBG_FILE_STDERR
#define _CRTDBG_FILE_STDERR ((void*)(intptr_t)-5)
#endif
#ifndef _CrtSetReportFile
#define _CrtSetReportFile(type, file) ((void*)0)
#endif

// A flag of CreateSymbolicLinkW newer than Wine's <winbase.h>.
#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

#ifndef MB_CUR_MAX
#define MB_CUR_MAX ___mb_cur_max_func()
#endif

// Declared by the Windows SDK's <processthreadsapi.h>, exported by Wine's
// kernel32, missing from Wine's headers.
#ifdef __cplusplus
extern "C"
#endif
    __declspec(dllimport) int __stdcall SetThreadStackGuarantee(unsigned long* size);

// The UCRT's "secure template overload" of sprintf_s for arrays, which
// C++ code calls without a size.
#ifdef __cplusplus
#include <stdarg.h>
#include <stdio.h>
template <size_t Size>
inline int sprintf_s(char (&buffer)[Size], const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int written = vsprintf_s(buffer, Size, format, arguments);
    va_end(arguments);
    return written;
}
#endif

// The UCRT's <stdlib.h> gives C++ code the long and long long overloads of
// abs; libc++ leaves them to it. (div and ldiv are function-like macros in
// Wine's i386 header, so std::div is not available in this build.)
#ifdef __cplusplus
#include <stdlib.h>
inline long abs(long x) noexcept { return labs(x); }
inline long long abs(long long x) noexcept { return llabs(x); }
#endif

// The UCRT's <math.h> gives C++ code functions where C has the classification
// macros, and declares nan; libc++ relies on that.
#ifdef __cplusplus
#include <math.h>
#undef fpclassify
#undef signbit
#undef isinf
#undef isnan
#undef isnormal
#undef isfinite
#undef isgreater
#undef isgreaterequal
#undef isless
#undef islessequal
#undef islessgreater
#undef isunordered

extern "C" double __cdecl nan(const char* tag);
extern "C" float __cdecl nanf(const char* tag);
extern "C" long double __cdecl nanl(const char* tag);

// libc++'s <math.h> defines fpclassify and signbit itself; the rest of the
// family it expects from the runtime's header.
template <class T>
inline bool isinf(T x) noexcept { return fpclassify(x) == FP_INFINITE; }
template <class T>
inline bool isnan(T x) noexcept { return fpclassify(x) == FP_NAN; }
template <class T>
inline bool isnormal(T x) noexcept { return fpclassify(x) == FP_NORMAL; }
template <class T>
inline bool isfinite(T x) noexcept { return fpclassify(x) <= 0; }
template <class T, class U>
inline bool isunordered(T x, U y) noexcept { return isnan(x) || isnan(y); }
template <class T, class U>
inline bool isgreater(T x, U y) noexcept { return !isunordered(x, y) && x > y; }
template <class T, class U>
inline bool isgreaterequal(T x, U y) noexcept { return !isunordered(x, y) && x >= y; }
template <class T, class U>
inline bool isless(T x, U y) noexcept { return !isunordered(x, y) && x < y; }
template <class T, class U>
inline bool islessequal(T x, U y) noexcept { return !isunordered(x, y) && x <= y; }
template <class T, class U>
inline bool islessgreater(T x, U y) noexcept { return !isunordered(x, y) && (x < y || x > y); }
#endif
