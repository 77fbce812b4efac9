// End-to-end start-up of the installed launcher under Wine. Each case runs a
// copy of the installed files in a folder of its own, with the test's
// Gandry.exe stand-in beside it; the install record in the registry is saved
// before and restored after the suite.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/text.h"

namespace {

constexpr wchar_t kRecordKey[] = L"SOFTWARE\\Kq-Vantorel";
constexpr UINT kCommand = 0x8064;
constexpr DWORD kWaitMs = 30000;

// --- the install record, saved and restored --------------------------------

struct SavedValue {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
};

struct SavedRecord {
    bool existed = false;
    std::vector<SavedValue> values;
};

SavedRecord SaveRecord() {
    SavedRecord saved;
    rt::RegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kRecordKey, false, KEY_READ)) return saved;
    saved.existed = true;
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        DWORD nameLen = 512, type = 0, size = 0;
        if (RegEnumValueW(key.Handle(), i, name, &nameLen, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        SavedValue v{name, type, std::vector<BYTE>(size)};
        nameLen = 512;
        RegEnumValueW(key.Handle(), i, name, &nameLen, nullptr, &type, v.data.data(), &size);
        saved.values.push_back(std::move(v));
    }
    return saved;
}

void RestoreRecord(const SavedRecord& saved) {
    rt::DeleteRegTree(HKEY_CURRENT_USER, kRecordKey);
    if (!saved.existed) return;
    rt::RegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kRecordKey, true)) return;
    for (const SavedValue& v : saved.values)
        RegSetValueExW(key.Handle(), v.name.c_str(), 0, v.type, v.data.data(),
                       static_cast<DWORD>(v.data.size()));
}

void WriteRecord(const std::wstring& path, std::optional<DWORD> versionInt) {
    rt::DeleteRegTree(HKEY_CURRENT_USER, kRecordKey);
    rt::RegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kRecordKey, true));
    ASSERT_TRUE(key.WriteString(L"Path", path));
    ASSERT_TRUE(key.WriteString(L"Filename", L"Kq-Vantorel.exe"));
    ASSERT_TRUE(key.WriteString(L"Version", L"1.0"));
    if (versionInt) {
        ASSERT_TRUE(key.WriteDword(L"VersionInt", *versionInt));
    }
}

struct Record {
    std::wstring path, filename, version;
    DWORD versionInt = 0;
};

std::optional<Record> ReadRecord() {
    rt::RegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kRecordKey, false, KEY_READ)) return std::nullopt;
    return Record{key.ReadString(L"Path").value_or(L""), key.ReadString(L"Filename").value_or(L""),
                  key.ReadString(L"Version").value_or(L""), key.ReadDword(L"VersionInt").value_or(0)};
}

// --- windows of another process ---------------------------------------------

struct WindowQuery {
    DWORD pid;  // 0: any process
    const wchar_t* className;
    const wchar_t* caption;  // nullptr: any
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND h, LPARAM p) {
    auto* q = reinterpret_cast<WindowQuery*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (q->pid && pid != q->pid) return TRUE;
    wchar_t cls[128] = {}, text[256] = {};
    GetClassNameW(h, cls, 128);
    if (wcscmp(cls, q->className) != 0) return TRUE;
    if (q->caption) {
        GetWindowTextW(h, text, 256);
        if (wcscmp(text, q->caption) != 0) return TRUE;
    }
    q->found.push_back(h);
    return TRUE;
}

std::vector<HWND> FindWindows(DWORD pid, const wchar_t* className, const wchar_t* caption = nullptr) {
    WindowQuery q{pid, className, caption, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

HWND WaitForWindow(DWORD pid, const wchar_t* className, const wchar_t* caption, HANDLE process) {
    for (DWORD waited = 0; waited < kWaitMs; waited += 100) {
        auto found = FindWindows(pid, className, caption);
        if (!found.empty()) return found.front();
        if (WaitForSingleObject(process, 100) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

BOOL CALLBACK CollectStaticText(HWND h, LPARAM p) {
    wchar_t cls[64] = {}, text[512] = {};
    GetClassNameW(h, cls, 64);
    if (_wcsicmp(cls, L"Static") == 0 && GetWindowTextW(h, text, 512) > 0)
        *reinterpret_cast<std::wstring*>(p) += text;
    return TRUE;
}

std::wstring MessageBoxText(HWND box) {
    std::wstring text;
    EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

// --- a staged installation --------------------------------------------------

std::wstring BinFolder() { return rt::ProgramFolder(); }
std::wstring InstallFolder() { return rt::IncludeTrailingBackslash(rt::FullPathName(BinFolder() + L"..\\install")); }

bool CopyFolderFiles(const std::wstring& from, const std::wstring& to) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((from + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        ok = CopyFileW((from + fd.cFileName).c_str(), (to + fd.cFileName).c_str(), FALSE) && ok;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return ok;
}

struct Process {
    PROCESS_INFORMATION pi{};
    ~Process() {
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
            WaitForSingleObject(pi.hProcess, 5000);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
    DWORD Pid() const { return pi.dwProcessId; }
    // Exit code, or nullopt when it did not end in time.
    std::optional<DWORD> WaitExit(DWORD ms = kWaitMs) {
        if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
};

class LauncherStartup : public testing::Test {
protected:
    static void SetUpTestSuite() { saved_ = SaveRecord(); }
    static void TearDownTestSuite() { RestoreRecord(saved_); }

    void SetUp() override {
        ASSERT_TRUE(rt::FileExists(InstallFolder() + L"Kq-Vantorel.exe"))
            << "install the build first (cmake --install)";
        ASSERT_TRUE(FindWindows(0, L"TForm_Vantorel").empty()) << "a launcher is already running";
        folder_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-e2e"));
        ASSERT_TRUE(CopyFolderFiles(InstallFolder(), folder_));
        ASSERT_TRUE(CopyFileW((BinFolder() + L"e2e-stubs\\Gandry.exe").c_str(),
                              (folder_ + L"Gandry.exe").c_str(), FALSE));
    }
    void TearDown() override {
        // End every launcher this case left running before its folder goes.
        for (HWND w : FindWindows(0, L"TForm_Vantorel")) SendMessageTimeoutW(w, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
        Sleep(200);
        rt::RemoveTree(folder_);
    }

    // Starts the staged launcher in the given current directory.
    void Start(Process& p, const std::wstring& currentDir = L"") {
        std::wstring cmd = L"\"" + folder_ + L"Kq-Vantorel.exe\"";
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        std::wstring dir = currentDir.empty() ? folder_ : currentDir;
        ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                                   &si, &p.pi));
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

    // Waits for the main window of a launcher that passed its start-up.
    HWND WaitForMainWindow(Process& p) {
        return WaitForWindow(p.Pid(), L"TForm_Vantorel", nullptr, p.pi.hProcess);
    }
    void EndLauncher(Process& p, HWND main) {
        SendMessageTimeoutW(main, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
        EXPECT_EQ(p.WaitExit(), std::optional<DWORD>(0));
    }

    std::wstring folder_;
    static SavedRecord saved_;
};

SavedRecord LauncherStartup::saved_;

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
    EXPECT_EQ(record->version, L"2.0.019");
    EXPECT_EQ(record->versionInt, 20019u);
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
    EXPECT_EQ(record->versionInt, 20019u);
    EXPECT_EQ(record->version, L"2.0.019");
    EXPECT_EQ(record->filename, L"Kq-Vantorel.exe");
    EXPECT_TRUE(rt::SameText(record->path, folder_));
    EXPECT_FALSE(ImporterRan());
    EndLauncher(p, main);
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
    EXPECT_EQ(record->versionInt, 20019u);
}

TEST_F(LauncherStartup, CurrentRecordOfAGoneFolderStaysAndGoesToTheImporter) {
    WriteRecord(folder_ + L"gone\\", 20019);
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
    WriteRecord(folder_, 20019);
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
    WriteRecord(folder_, 20019);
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
    EndLauncher(first, main);
}

}  // namespace
