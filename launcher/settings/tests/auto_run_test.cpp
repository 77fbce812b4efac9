/*
 * Tests SetAutoRun against the current user's real Run value, which the fixture saves and
 * restores. Passing L"R" acts as a query that is true while the value exists. An empty program
 * removes the value and returns false.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "launcher/settings/vr_units_settings.h"
#include "runtime/paths.h"
#include "runtime/registry.h"

namespace {

// Returns nullopt when the key cannot be opened for reading; otherwise returns whatever ReadString
// gives for the value.
std::optional<std::wstring> ReadRunValue(HKEY root) {
    rt::RegKey key;
    if (!key.Open(root, vr::kAutoRunKey, false, KEY_READ)) return std::nullopt;
    return key.ReadString(vr::kAutoRunValue);
}

// Keeps the user's real start-with-Windows value and puts it back.
class AutoRunTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = ReadRunValue(HKEY_CURRENT_USER); }
    // Puts back the saved value, or deletes the value when none existed before SetUp.
    void TearDown() override {
        rt::RegKey key;
        if (!key.Open(HKEY_CURRENT_USER, vr::kAutoRunKey, true)) return;
        if (saved_)
            key.WriteString(vr::kAutoRunValue, *saved_);
        else
            key.DeleteValue(vr::kAutoRunValue);
    }
    std::optional<std::wstring> saved_;
};

}  // namespace

TEST_F(AutoRunTest, WritesThePerUserValueQuotedAndRemovesIt) {
    const std::wstring program = rt::ModuleFileName();
    const auto machineBefore = ReadRunValue(HKEY_LOCAL_MACHINE);

    ASSERT_TRUE(vr::SetAutoRun(program));
    EXPECT_EQ(ReadRunValue(HKEY_CURRENT_USER), L"\"" + program + L"\"");
    // The query reads true because the value was just written.
    EXPECT_TRUE(vr::SetAutoRun(L"R"));
    // The machine-wide key is left alone.
    EXPECT_EQ(ReadRunValue(HKEY_LOCAL_MACHINE), machineBefore);

    // Clearing returns false, and afterwards both the raw read and the query show the value gone.
    EXPECT_FALSE(vr::SetAutoRun(L""));
    EXPECT_FALSE(ReadRunValue(HKEY_CURRENT_USER).has_value());
    EXPECT_FALSE(vr::SetAutoRun(L"R"));
}

TEST_F(AutoRunTest, AMissingFileChangesNothing) {
    const std::wstring program = rt::ModuleFileName();
    ASSERT_TRUE(vr::SetAutoRun(program));
    // A program file that does not exist is refused, and the value written before stays as it was.
    EXPECT_FALSE(vr::SetAutoRun(program + L".missing.exe"));
    EXPECT_EQ(ReadRunValue(HKEY_CURRENT_USER), L"\"" + program + L"\"");
}

TEST_F(AutoRunTest, QueryReflectsAnyValueNotOnlyThisProgram) {
    rt::RegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, vr::kAutoRunKey, true));
    ASSERT_TRUE(key.WriteString(vr::kAutoRunValue, L"C:\\Elsewhere\\Other.exe"));
    // The value names another program, yet the query still reads true.
    EXPECT_TRUE(vr::SetAutoRun(L"R"));
}
