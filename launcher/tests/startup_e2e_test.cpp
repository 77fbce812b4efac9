// End-to-end start-up of the installed launcher under Wine. Each case runs a
// copy of the installed files in a folder of its own, with the test's
// Gandry.exe stand-in beside it; the install record in the registry is saved
// before and restored after the suite.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "launcher_e2e.h"
#include "launcher/vr_startup.h"

namespace {

using namespace e2e;

class LauncherStartup : public LauncherE2E {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StageFolder(L"vr-e2e"));
        ASSERT_TRUE(CopyFileW((BinFolder() + L"e2e-stubs\\Gandry.exe").c_str(),
                              (folder_ + L"Gandry.exe").c_str(), FALSE));
    }

    // The importer stand-in's marker: the current directory it ran in.
    std::optional<std::wstring> WaitForImporter(DWORD ms = kWaitMs) {
        for (DWORD waited = 0; waited < ms; waited += 100) {
            std::string bytes;
            if (rt::ReadFileBytes(folder_ + L"gandry-ran.txt", bytes)) return rt::FromUtf8(bytes);
            Sleep(100);
        }
        return std::nullopt;
    }
    bool ImporterRan() { return rt::FileExists(folder_ + L"gandry-ran.txt"); }

    // Waits for the launcher's warning box, checks its text and closes it.
    void ExpectWarningAndEnd(Process& p, const std::wstring& text) {
        HWND box = WaitForWindow(p.Pid(), L"#32770", L"警告", p.pi.hProcess);
        ASSERT_NE(box, nullptr) << "no warning box";
        EXPECT_EQ(MessageBoxText(box), text);
        EXPECT_TRUE(FindWindows(p.Pid(), L"TForm_Vantorel").empty());
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(p.WaitExit(), std::optional<DWORD>(0));
    }

    // Waits for the main window of a launcher that passed its start-up. The
    // window exists while it is still being built, and a message sent then
    // waits for its message loop: shown, it has one.
    HWND WaitForMainWindow(Process& p) { return WaitForVisibleWindow(p.Pid(), L"TForm_Vantorel"); }
};

TEST_F(LauncherStartup, FirstStartWritesTheRecordStartsTheImporterAndEnds) {
    rt::DeleteRegTree(HKEY_CURRENT_USER, kRecordKey);
    // As when Windows starts it from the Run key: another current directory.
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    Process p;
    Start(p, system);
    EXPECT_EQ(p.WaitExit(), std::optional<DWORD>(0));
    auto ranIn = WaitForImporter();
    ASSERT_TRUE(ranIn.has_value()) << "the importer was not started";
    // The launcher made its own folder current; the importer inherits it.
    EXPECT_TRUE(rt::SameText(rt::IncludeTrailingBackslash(*ranIn), folder_)) << *ranIn;

    auto record = ReadRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(rt::SameText(record->path, folder_)) << record->path;
    EXPECT_EQ(record->filename, L"Kq-Vantorel.exe");
    EXPECT_EQ(record->version, vr::kVersionText);
    EXPECT_EQ(record->versionInt, vr::kVersionInt);
}

TEST_F(LauncherStartup, NoRecordAndNoImporterWarns) {
    rt::DeleteRegTree(HKEY_CURRENT_USER, kRecordKey);
    ASSERT_TRUE(DeleteFileW((folder_ + L"Gandry.exe").c_str()));
    Process p;
    Start(p);
    ExpectWarningAndEnd(p, L"一键导入程序可能已经不存在,重新运行程序.");
}

TEST_F(LauncherStartup, OlderRecordIsWrittenAnewAndTheStartGoesOn) {
    WriteRecord(folder_, 100);
    Process p;
    Start(p);
    HWND main = WaitForMainWindow(p);
    ASSERT_NE(main, nullptr) << "the launcher did not reach its main window";
    auto record = ReadRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->versionInt, vr::kVersionInt);
    EXPECT_EQ(record->version, vr::kVersionText);
    EXPECT_EQ(record->filename, L"Kq-Vantorel.exe");
    EXPECT_TRUE(rt::SameText(record->path, folder_));
    EXPECT_FALSE(ImporterRan());
    Exit(p, main);
}

TEST_F(LauncherStartup, OlderRecordOfAGoneFolderIsWrittenAnewAndGoesToTheImporter) {
    WriteRecord(folder_ + L"gone\\", 100);
    Process p;
    Start(p);
    EXPECT_EQ(p.WaitExit(), std::optional<DWORD>(0));
    EXPECT_TRUE(WaitForImporter().has_value());
    auto record = ReadRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(rt::SameText(record->path, folder_)) << record->path;
    EXPECT_EQ(record->versionInt, vr::kVersionInt);
}

TEST_F(LauncherStartup, CurrentRecordOfAGoneFolderStaysAndGoesToTheImporter) {
    WriteRecord(folder_ + L"gone\\", vr::kVersionInt);
    Process p;
    Start(p);
    EXPECT_EQ(p.WaitExit(), std::optional<DWORD>(0));
    EXPECT_TRUE(WaitForImporter().has_value());
    auto record = ReadRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->path, folder_ + L"gone\\");
    EXPECT_EQ(record->version, L"1.0");
}

enum class BrivelDamage { Missing, NotAProgram, NoExport, WrongAnswer };

class LauncherHandshake : public LauncherStartup, public testing::WithParamInterface<BrivelDamage> {};

TEST_P(LauncherHandshake, DamagedNewsWindowWarnsAndEnds) {
    WriteRecord(folder_, vr::kVersionInt);
    std::wstring brivel = folder_ + L"Brivel.exe";
    switch (GetParam()) {
        case BrivelDamage::Missing:
            ASSERT_TRUE(DeleteFileW(brivel.c_str()));
            break;
        case BrivelDamage::NotAProgram:
            ASSERT_TRUE(rt::WriteFileAtomic(brivel, "not a program"));
            break;
        case BrivelDamage::NoExport:
            ASSERT_TRUE(CopyFileW((BinFolder() + L"e2e-stubs\\Gandry.exe").c_str(), brivel.c_str(), FALSE));
            break;
        case BrivelDamage::WrongAnswer:
            ASSERT_TRUE(CopyFileW((BinFolder() + L"e2e-stubs\\wrong\\Brivel.exe").c_str(), brivel.c_str(), FALSE));
            break;
    }
    Process p;
    Start(p);
    ExpectWarningAndEnd(p, L"文件有丢失或者损坏,请重新安装修正此错误.");
    EXPECT_FALSE(ImporterRan());
}

INSTANTIATE_TEST_SUITE_P(Damage, LauncherHandshake,
                         testing::Values(BrivelDamage::Missing, BrivelDamage::NotAProgram,
                                         BrivelDamage::NoExport, BrivelDamage::WrongAnswer));

TEST_F(LauncherStartup, SecondStartBringsTheFirstForwardAndEnds) {
    WriteRecord(folder_, vr::kVersionInt);
    Process first;
    Start(first);
    HWND main = WaitForMainWindow(first);
    ASSERT_NE(main, nullptr);
    ShowWindow(main, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(main));

    Process second;
    Start(second);
    EXPECT_EQ(second.WaitExit(), std::optional<DWORD>(0));
    EXPECT_FALSE(IsIconic(main));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(FindWindows(0, L"TForm_Vantorel"), std::vector<HWND>{main});
    EXPECT_EQ(WaitForSingleObject(first.pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    Exit(first, main);
}

}  // namespace
