/*
 * Tests the handshake call. CallIsSelf, run against the Brivel.exe built beside the tests, must
 * answer kIsSelfExpected and leave the module unloaded. CallIsSelfIn must answer 0 for a missing
 * file, for a file that is no program and for a library without the export. For a stub with its
 * own export, it must answer something other than kIsSelfExpected.
 */
#include <gtest/gtest.h>

#include <string>

#include "launcher/vr_startup.h"
#include "contracts/handshake.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"

namespace {

// The test runs in the build's program folder, beside Brivel.exe.
TEST(CallIsSelf, TheBuiltNewsWindowPassesTheHandshake) {
    // ASSERT ends the test here when the build placed no Brivel.exe in the program folder, so that
    // case is not reported as a failed handshake.
    ASSERT_TRUE(rt::FileExists(rt::ProgramFolder() + L"Brivel.exe"));
    EXPECT_EQ(vr::CallIsSelf(vr::kIsSelfRequest), vr::kIsSelfExpected);
    // The library is freed again after the call.
    EXPECT_EQ(GetModuleHandleW(L"Brivel.exe"), nullptr);
}

class CallIsSelfFailure : public testing::Test {
protected:
    // Each failure case gets a fresh temporary folder, which TearDown removes with everything in
    // it.
    void SetUp() override { folder_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-hs")); }
    void TearDown() override { rt::RemoveTree(folder_); }
    std::wstring folder_;
};

TEST_F(CallIsSelfFailure, MissingFileAnswersZero) {
    EXPECT_EQ(vr::CallIsSelfIn(folder_ + L"Brivel.exe", vr::kIsSelfRequest), 0);
}

TEST_F(CallIsSelfFailure, FileThatIsNoProgramAnswersZero) {
    // The content begins with MZ but is not a loadable image, so the expected answer is 0 rather
    // than a crash or a stray value.
    ASSERT_TRUE(rt::WriteFileAtomic(folder_ + L"Brivel.exe", "MZ but not really a program"));
    EXPECT_EQ(vr::CallIsSelfIn(folder_ + L"Brivel.exe", vr::kIsSelfRequest), 0);
}

TEST_F(CallIsSelfFailure, LibraryWithoutTheExportAnswersZero) {
    EXPECT_EQ(vr::CallIsSelfIn(rt::ProgramFolder() + L"Monitoring.dll", vr::kIsSelfRequest), 0);
}

TEST_F(CallIsSelfFailure, ForeignIsSelfGivesAnotherAnswer) {
    std::wstring wrong = rt::ProgramFolder() + L"e2e-stubs\\wrong\\Brivel.exe";
    ASSERT_TRUE(rt::FileExists(wrong));
    EXPECT_NE(vr::CallIsSelfIn(wrong, vr::kIsSelfRequest), vr::kIsSelfExpected);
}

}  // namespace
