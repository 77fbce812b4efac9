/*
 * Tests vr::IsAlreadyRunning with named mutexes: the first caller is alone, later callers are not,
 * the mutex stays open after the call, and a name that cannot be created counts as alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "launcher/vr_startup.h"

namespace {

TEST(IsAlreadyRunning, FirstCreatorIsAloneAndLaterOnesAreNot) {
    // The process id keeps this name apart from any other run's mutex, so the first call finds
    // none.
    std::wstring name = L"Vantorel-test-mutex-" + std::to_wstring(GetCurrentProcessId());
    EXPECT_FALSE(vr::IsAlreadyRunning(name));
    EXPECT_TRUE(vr::IsAlreadyRunning(name));
    EXPECT_TRUE(vr::IsAlreadyRunning(name));
}

TEST(IsAlreadyRunning, MutexIsKeptAfterTheCall) {
    std::wstring name = L"Vantorel-test-kept-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_FALSE(vr::IsAlreadyRunning(name));
    HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    EXPECT_NE(h, nullptr);
    if (h) CloseHandle(h);
}

TEST(IsAlreadyRunning, FailedCreationCountsAsAlone) {
    // A name with a backslash in a namespace that does not exist cannot be created.
    EXPECT_FALSE(vr::IsAlreadyRunning(L"NoSuchNamespace\\Vantorel"));
}

}  // namespace
