/*
 * Table-driven checks of CheckInstallRecordAt on a key under HKEY_CURRENT_USER. Each case prepares
 * a record: the key present or absent, Path naming an existing, removed or no folder, and
 * VersionInt stored as a number, as text or not at all. The check then runs with a program file in
 * a fresh folder. Each case compares folderExists, the version read and whether the record was
 * rewritten. A rewritten record must name the new folder, the program's file name, the version
 * text and kVersionInt, while a kept record must hold its old values. A last test shows that a
 * record written by one check passes the next check unchanged.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "launcher/vr_startup.h"
#include "runtime/paths.h"
#include "runtime/registry.h"

namespace {

enum class PathState { NoValue, Existing, Gone };
enum class VersionState { NoValue, Number, Text };

struct RecordCase {
    const char* name;
    bool keyExists;
    PathState path;
    VersionState versionKind;
    DWORD version;
    // expected
    bool folderExists;
    DWORD versionRead;
    bool rewritten;
};

class InstallRecordTest : public testing::TestWithParam<RecordCase> {
protected:
    void SetUp() override {
        // The process id in the key name keeps concurrent test processes apart, and the key is
        // deleted first so that a leftover from an aborted run cannot shape the case.
        key_ = L"SOFTWARE\\Vantorel-tests\\InstallRecord-" + std::to_wstring(GetCurrentProcessId());
        rt::DeleteRegTree(HKEY_CURRENT_USER, key_);
        oldFolder_ = rt::MakeTempFolder(L"vr-old");
        newFolder_ = rt::MakeTempFolder(L"vr-new");
        ASSERT_FALSE(oldFolder_.empty());
        ASSERT_FALSE(newFolder_.empty());
        // Only the folder exists; the program file is never created.
        programFile_ = rt::IncludeTrailingBackslash(newFolder_) + L"Kq-Vantorel.exe";
    }
    void TearDown() override {
        // The whole test parent key is removed, not only key_.
        rt::DeleteRegTree(HKEY_CURRENT_USER, L"SOFTWARE\\Vantorel-tests");
        rt::RemoveTree(oldFolder_);
        rt::RemoveTree(newFolder_);
    }

    std::wstring key_, oldFolder_, newFolder_, programFile_;
};

TEST_P(InstallRecordTest, ReadsAndRewritesTheRecord) {
    const RecordCase& c = GetParam();
    std::wstring oldPath = rt::IncludeTrailingBackslash(oldFolder_);
    // For Gone, the folder is removed before the record is written, so Path names a folder that no
    // longer exists.
    if (c.path == PathState::Gone) {
        ASSERT_TRUE(rt::RemoveTree(oldFolder_));
    }
    if (c.keyExists) {
        rt::RegKey k;
        ASSERT_TRUE(k.Open(HKEY_CURRENT_USER, key_, true));
        if (c.path != PathState::NoValue) ASSERT_TRUE(k.WriteString(L"Path", oldPath));
        ASSERT_TRUE(k.WriteString(L"Filename", L"Old.exe"));
        ASSERT_TRUE(k.WriteString(L"Version", L"old"));
        if (c.versionKind == VersionState::Number) ASSERT_TRUE(k.WriteDword(L"VersionInt", c.version));
        // Stored as text of the same number; the VersionAsText case expects this to read as
        // missing, giving 110.
        if (c.versionKind == VersionState::Text)
            ASSERT_TRUE(k.WriteString(L"VersionInt", std::to_wstring(c.version)));
    }

    vr::InstallRecordCheck check = vr::CheckInstallRecordAt(HKEY_CURRENT_USER, key_, programFile_);
    EXPECT_EQ(check.folderExists, c.folderExists);
    EXPECT_EQ(check.version, c.versionRead);
    EXPECT_EQ(check.rewritten, c.rewritten);

    rt::RegKey k;
    ASSERT_TRUE(k.Open(HKEY_CURRENT_USER, key_, false, KEY_READ));
    if (c.rewritten) {
        EXPECT_EQ(k.ReadString(L"Path").value_or(L"?"), rt::IncludeTrailingBackslash(newFolder_));
        EXPECT_EQ(k.ReadString(L"Filename").value_or(L"?"), L"Kq-Vantorel.exe");
        EXPECT_EQ(k.ReadString(L"Version").value_or(L"?"), L"2.0.019");
        EXPECT_EQ(k.ReadDword(L"VersionInt").value_or(0), vr::kVersionInt);
    } else {
        // An up-to-date record stays as it is, Path included.
        EXPECT_EQ(k.ReadString(L"Filename").value_or(L"?"), L"Old.exe");
        EXPECT_EQ(k.ReadString(L"Version").value_or(L"?"), L"old");
        if (c.path != PathState::NoValue)
            EXPECT_EQ(k.ReadString(L"Path").value_or(L"?"), oldPath);
    }
}

// The table expects an absent VersionInt to read as 110 and count as older, like 100 and 20018,
// which forces a rewrite. Records holding kVersionInt or 30000 are kept even when their folder is
// gone or Path is missing. folderExists is true only where Path names a folder that still exists.
constexpr RecordCase kCases[] = {
    {"NoRecord", false, PathState::NoValue, VersionState::NoValue, 0, false, 0, true},
    {"CurrentExistingFolder", true, PathState::Existing, VersionState::Number, vr::kVersionInt, true, vr::kVersionInt, false},
    {"CurrentFolderGone", true, PathState::Gone, VersionState::Number, vr::kVersionInt, false, vr::kVersionInt, false},
    {"NewerExistingFolder", true, PathState::Existing, VersionState::Number, 30000, true, 30000, false},
    {"CurrentWithoutPath", true, PathState::NoValue, VersionState::Number, vr::kVersionInt, false, vr::kVersionInt, false},
    {"UnnumberedExistingFolder", true, PathState::Existing, VersionState::NoValue, 0, true, 110, true},
    {"UnnumberedFolderGone", true, PathState::Gone, VersionState::NoValue, 0, false, 110, true},
    {"OlderFolderGone", true, PathState::Gone, VersionState::Number, 20018, false, 20018, true},
    {"OlderExistingFolder", true, PathState::Existing, VersionState::Number, 100, true, 100, true},
    // A VersionInt of the wrong type counts as missing.
    {"VersionAsText", true, PathState::Existing, VersionState::Text, vr::kVersionInt, true, 110, true},
};

// Each instance is named after its case's name field, so a failure reads as .../NoRecord instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Records, InstallRecordTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RecordCase>& i) { return i.param.name; });

// The first check on an absent key writes a record pointing at the program's folder. The second
// check finds that folder, reads kVersionInt and leaves the record as it is.
TEST(InstallRecord, AWrittenRecordPassesTheNextCheckUnchanged) {
    std::wstring key = L"SOFTWARE\\Vantorel-tests\\Twice-" + std::to_wstring(GetCurrentProcessId());
    std::wstring folder = rt::MakeTempFolder(L"vr-twice");
    std::wstring program = rt::IncludeTrailingBackslash(folder) + L"Kq-Vantorel.exe";
    rt::DeleteRegTree(HKEY_CURRENT_USER, key);

    auto first = vr::CheckInstallRecordAt(HKEY_CURRENT_USER, key, program);
    auto second = vr::CheckInstallRecordAt(HKEY_CURRENT_USER, key, program);
    EXPECT_FALSE(first.folderExists);
    EXPECT_TRUE(first.rewritten);
    EXPECT_TRUE(second.folderExists);
    EXPECT_EQ(second.version, vr::kVersionInt);
    EXPECT_FALSE(second.rewritten);

    rt::DeleteRegTree(HKEY_CURRENT_USER, L"SOFTWARE\\Vantorel-tests");
    rt::RemoveTree(folder);
}

}  // namespace
