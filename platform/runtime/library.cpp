#include "runtime/library.h"

#include <exception>

#include "runtime/system_error.h"

namespace rt {

Library::Library(const std::wstring& path, DWORD flags) {
    // A missing or damaged file is the caller's to report, not the system's.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = LoadLibraryExW(path.c_str(), nullptr, flags);
    error_ = module_ ? 0 : GetLastError();
    SetErrorMode(oldMode);
}

Library& Library::operator=(Library&& o) noexcept {
    if (this != &o) {
        Reset();
        module_ = std::exchange(o.module_, nullptr);
        error_ = o.error_;
    }
    return *this;
}

void Library::Reset() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
}

namespace detail {

FARPROC SystemProcAddress(const wchar_t* dll, const char* name) {
    // Already loaded (by the system or an earlier call): no second look-up
    // on disk. Otherwise by its full path, never from the program's folder.
    HMODULE module = GetModuleHandleW(dll);
    if (!module) {
        wchar_t folder[MAX_PATH];
        UINT n = GetSystemDirectoryW(folder, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return nullptr;
        std::wstring path(folder, n);
        path += L'\\';
        path += dll;
        // Kept loaded for the process's life, as a static import would be.
        module = LoadLibraryW(path.c_str());
    }
    return module ? GetProcAddress(module, name) : nullptr;
}

}  // namespace detail

bool PlaySoundFileAsync(const std::wstring& file) {
    using PlaySoundFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
    // SND_FILENAME | SND_ASYNC, as mmsystem.h has them.
    constexpr DWORD kFileAsync = 0x00020000 | 0x0001;
    static const auto play = SystemProc<PlaySoundFn>(L"winmm.dll", "PlaySoundW");
    return play && play(file.c_str(), nullptr, kFileAsync);
}

namespace detail {
namespace {

// The guard of this thread's innermost guarded call. GCC has no
// __try/__except: a vectored handler jumps back to the guard's resume point
// (__builtin_longjmp restores only registers and runs no unwinding, so the
// abandoned foreign frames are simply dropped, as __except does).
struct Guard {
    void* jump[5];
    DWORD code;
    Guard* outer;
};
thread_local Guard* t_guard = nullptr;

bool IsFault(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_DATATYPE_MISALIGNMENT:
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INEXACT_RESULT:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_FLT_STACK_CHECK:
        case EXCEPTION_FLT_UNDERFLOW:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_NONCONTINUABLE_EXCEPTION:
            return true;
        default:
            return false;
    }
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    Guard* g = t_guard;
    if (!g || !info || !info->ExceptionRecord) return EXCEPTION_CONTINUE_SEARCH;
    // Only faults: C++ exceptions and the debugger's notices pass on.
    DWORD code = info->ExceptionRecord->ExceptionCode;
    if (!IsFault(code)) return EXCEPTION_CONTINUE_SEARCH;
    g->code = code;
    __builtin_longjmp(g->jump, 1);
}

PVOID InstallHandler() { return AddVectoredExceptionHandler(1, OnException); }

}  // namespace

CallResult RunSehGuarded(void (*fn)(void*), void* arg) noexcept {
    static PVOID handler = InstallHandler();
    (void)handler;
    Guard guard{};
    guard.outer = t_guard;
    CallResult result;
    if (__builtin_setjmp(guard.jump) == 0) {
        t_guard = &guard;
        fn(arg);
    } else {
        result.outcome = CallResult::StructuredException;
        result.code = guard.code;
        wchar_t hex[16];
        wsprintfW(hex, L"0x%08X", static_cast<unsigned>(guard.code));
        result.what = std::wstring(L"structured exception ") + hex;
    }
    t_guard = guard.outer;
    return result;
}

}  // namespace detail
}  // namespace rt
