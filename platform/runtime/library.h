#pragma once
// Loading an outside library and calling into it.
//
// Library owns one module handle (FreeLibrary at the end) and looks up
// typed entry points. GuardedCall runs a call into foreign code so that
// neither a C++ exception nor a structured exception (access violation,
// division by zero, illegal instruction, ...) raised inside it can take the
// launcher down: the caller gets a CallResult telling what went wrong.
#include <windows.h>

#include <string>
#include <type_traits>
#include <utility>

namespace rt {

class Library {
public:
    Library() = default;
    // LoadLibraryExW with the flags, without the system's "cannot load" box;
    // on failure the handle is empty and Error() tells why.
    explicit Library(const std::wstring& path, DWORD flags = 0);
    Library(Library&& o) noexcept : module_(std::exchange(o.module_, nullptr)), error_(o.error_) {}
    Library& operator=(Library&& o) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() { Reset(); }

    explicit operator bool() const { return module_ != nullptr; }
    HMODULE Handle() const { return module_; }
    // The system error of the failed load; 0 after a successful one.
    DWORD Error() const { return error_; }
    void Reset();

    // The entry point of that name as a function pointer of type Fn
    // (e.g. Proc<BOOL(__stdcall*)(HWND)>("Start")); null when missing.
    template <typename Fn>
    Fn Proc(const char* name) const {
        static_assert(std::is_pointer_v<Fn>, "Proc takes a function pointer type");
        if (!module_) return nullptr;
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_ = nullptr;
    DWORD error_ = 0;
};

// The entry point `name` of the system library `dll` (e.g. L"comdlg32.dll"),
// loaded from the system folder at the first call and kept for the process's
// life; null when either is missing. For libraries a program needs only now
// and then: a static import would load them, and all they load, at start.
template <typename Fn>
Fn SystemProc(const wchar_t* dll, const char* name);
namespace detail {
FARPROC SystemProcAddress(const wchar_t* dll, const char* name);
}
template <typename Fn>
Fn SystemProc(const wchar_t* dll, const char* name) {
    static_assert(std::is_pointer_v<Fn>, "SystemProc takes a function pointer type");
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(detail::SystemProcAddress(dll, name)));
}

// PlaySoundW(file, nullptr, SND_FILENAME | SND_ASYNC) through winmm.dll
// loaded at the first sound; false when it did not start.
bool PlaySoundFileAsync(const std::wstring& file);

struct CallResult {
    enum Outcome { Ok, StructuredException, CppException };
    Outcome outcome = Ok;
    DWORD code = 0;       // the structured exception's code
    std::wstring what;    // a readable account of the failure
    bool ok() const { return outcome == Ok; }
};

namespace detail {
// Runs fn(arg) with structured exceptions of this thread turned into a
// CallResult. fn must not throw.
CallResult RunSehGuarded(void (*fn)(void*), void* arg) noexcept;
}  // namespace detail

// Calls fn() guarded; its value, when it returns one, goes to *out.
template <typename F>
CallResult GuardedCall(F&& fn) noexcept {
    struct Ctx {
        F* fn;
        CallResult cpp;
    } ctx{&fn, {}};
    CallResult r = detail::RunSehGuarded(
        [](void* p) {
            auto* c = static_cast<Ctx*>(p);
            try {
                (*c->fn)();
            } catch (const std::exception& e) {
                c->cpp.outcome = CallResult::CppException;
                c->cpp.what = L"C++ exception: ";
                for (const char* s = e.what(); *s; ++s) c->cpp.what += static_cast<wchar_t>(static_cast<unsigned char>(*s));
            } catch (...) {
                c->cpp.outcome = CallResult::CppException;
                c->cpp.what = L"C++ exception";
            }
        },
        &ctx);
    return r.ok() ? ctx.cpp : r;
}

}  // namespace rt
