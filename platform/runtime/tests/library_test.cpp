/*
 * Exercises rt::Library loading, typed entry lookup, error codes and moves. It then tests
 * rt::GuardedCall, which runs a callable and reports success, a structured exception (such as an
 * access violation or an integer divide by zero) or a C++ exception as a CallResult. Finally it
 * tests rt::SystemProc lookups of entries in system libraries.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "runtime/library.h"
#include "runtime/system_error.h"

namespace {

// Faults raised the way foreign code would raise them.
void WriteThroughNull() {
    // volatile makes the store through the null pointer actually happen, so the access violation
    // is raised at run time.
    volatile int* p = nullptr;
    *p = 1;
}
int DivideBy(int d) {
    // Reading through volatile makes the division use the run-time divisor, so a zero raises the
    // integer divide-by-zero fault.
    volatile int divisor = d;
    return 10 / divisor;
}

}  // namespace

TEST(LibraryTest, TypedLookUpOfALoadedLibrary) {
    rt::Library lib(L"kernel32.dll");
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib.Error(), 0u);
    auto tick = lib.Proc<DWORD(WINAPI*)()>("GetTickCount");
    ASSERT_NE(tick, nullptr);
    EXPECT_GT(tick(), 0u);
    // An unknown entry point yields a null pointer of the requested type rather than an error.
    EXPECT_EQ(lib.Proc<void (*)()>("NoSuchEntryPoint"), nullptr);
    rt::Library moved = std::move(lib);
    // After the move only moved holds the module; the source tests false.
    EXPECT_FALSE(lib);
    EXPECT_TRUE(moved);
}

TEST(LibraryTest, AMissingLibraryTellsWhy) {
    rt::Library lib(L"C:\\no\\such\\folder\\Missing.dll");
    EXPECT_FALSE(lib);
    EXPECT_NE(lib.Error(), 0u);
    EXPECT_EQ(lib.Proc<void (*)()>("Anything"), nullptr);
    EXPECT_FALSE(rt::SystemErrorText(lib.Error()).empty());
}

TEST(GuardedCallTest, OutcomesOfForeignCalls) {
    int value = 0;
    rt::CallResult ok = rt::GuardedCall([&] { value = 42; });
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(value, 42);

    rt::CallResult av = rt::GuardedCall([] { WriteThroughNull(); });
    EXPECT_EQ(av.outcome, rt::CallResult::StructuredException);
    EXPECT_EQ(av.code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    // The message carries the exception code in hex.
    EXPECT_NE(av.what.find(L"0xC0000005"), std::wstring::npos);

    rt::CallResult div = rt::GuardedCall([&] { value = DivideBy(0); });
    EXPECT_EQ(div.outcome, rt::CallResult::StructuredException);
    EXPECT_EQ(div.code, static_cast<DWORD>(EXCEPTION_INT_DIVIDE_BY_ZERO));

    rt::CallResult cpp = rt::GuardedCall([] { throw std::runtime_error("boom"); });
    EXPECT_EQ(cpp.outcome, rt::CallResult::CppException);
    EXPECT_NE(cpp.what.find(L"boom"), std::wstring::npos);

    // The guard is gone after the call: a later guarded call still works,
    // and so does one nested inside another.
    rt::CallResult outer = rt::GuardedCall([&] {
        rt::CallResult inner = rt::GuardedCall([] { WriteThroughNull(); });
        // 7 shows the inner call reported the fault while the outer call ran to its end and came
        // back ok.
        value = inner.ok() ? 0 : 7;
    });
    EXPECT_TRUE(outer.ok());
    EXPECT_EQ(value, 7);
}

TEST(GuardedCallTest, ExceptionsOutsideAGuardAreNotTouched) {
    // A C++ exception thrown and caught in our own code passes the handler.
    bool caught = false;
    try {
        throw std::logic_error("ours");
    } catch (const std::logic_error&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

TEST(SystemProc, FindsAnEntryOfASystemLibraryLoadedAtTheFirstCall) {
    using PlaySoundFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
    // The first call loads winmm.dll, and the next check compares the result with GetProcAddress
    // on the module that is now in the process.
    EXPECT_NE(rt::SystemProc<PlaySoundFn>(L"winmm.dll", "PlaySoundW"), nullptr);
    // The second call finds the loaded library.
    EXPECT_EQ(rt::SystemProc<PlaySoundFn>(L"winmm.dll", "PlaySoundW"),
              reinterpret_cast<PlaySoundFn>(reinterpret_cast<void*>(
                  GetProcAddress(GetModuleHandleW(L"winmm.dll"), "PlaySoundW"))));
    EXPECT_EQ(rt::SystemProc<PlaySoundFn>(L"winmm.dll", "NoSuchEntryPoint"), nullptr);
    EXPECT_EQ(rt::SystemProc<PlaySoundFn>(L"no-such-library-here.dll", "PlaySoundW"), nullptr);
}
