// End to end: Update.exe against a local server (its tested copy, which
// takes the server from its hook, in a staged installation), with the
// installed launcher running. The offer is accepted by message, the
// launcher ends, the update button is pressed by message, the package's
// files land, the user's Config files stay, and the launcher starts again.
#include "net/tests/local_server.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "e2e_support.h"
#include "test_hook_names.h"
#include "updater/package.h"
#include "zip/tests/zip_writer.h"

namespace {

using namespace e2e;

// A missing or unreadable file reads as "<missing>", so a comparison shows an absent file apart
// from empty contents.
std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    return rt::ReadFileBytes(path, bytes) ? bytes : std::string("<missing>");
}

void WriteText(const std::wstring& path, const std::wstring& text) {
    // The text is written as UTF-8 behind a byte-order mark; CREATE_ALWAYS truncates an existing
    // file, and the ASSERT returns early from this void function when the file cannot be opened.
    std::string bytes = "\xEF\xBB\xBF" + rt::ToUtf8(text);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
}

struct ChildQuery {
    const wchar_t* text;
    HWND found;
};

// Callback for EnumChildWindows: returning FALSE stops the enumeration at the first child whose
// text matches exactly; texts longer than 127 characters are cut and never match.
BOOL CALLBACK MatchChildText(HWND h, LPARAM p) {
    auto* q = reinterpret_cast<ChildQuery*>(p);
    wchar_t t[128] = {};
    GetWindowTextW(h, t, 128);
    if (wcscmp(t, q->text) != 0) return TRUE;
    q->found = h;
    return FALSE;
}

// Returns nullptr when no child has that text.
HWND FindChildByText(HWND parent, const wchar_t* text) {
    ChildQuery q{text, nullptr};
    EnumChildWindows(parent, MatchChildText, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

class UpdaterE2E : public testing::Test {
protected:
    // Each SetUp calls WriteRecord, so what SaveRecord captured is put back once, after all tests
    // of the suite.
    static void SetUpTestSuite() { saved_ = SaveRecord(); }
    static void TearDownTestSuite() { RestoreRecord(saved_); }

    // Builds a staged installation with the tested Update.exe copied in and the user's Config
    // files written as UTF-8, then starts the local server.
    void SetUp() override {
        std::string why;
        folder_ = StageInstall(L"vr-upd-e2e", why);
        ASSERT_FALSE(folder_.empty()) << why;
        DeleteFileW((folder_ + L"backup.exe").c_str());
        ASSERT_TRUE(CopyFileW((TestedFolder() + L"Update.exe").c_str(), (folder_ + L"Update.exe").c_str(), FALSE));
        ASSERT_TRUE(rt::ForceDirectories(folder_ + L"Config"));
        WriteText(folder_ + L"Config\\Config.ini",
                  L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=0\r\n[ShowList]\r\n常用=常用\r\n");
        WriteText(folder_ + L"Config\\Lists.ini",
                  L"[Application]\r\n常用=\r\n[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n");
        WriteRecord(folder_, 20019);
        ASSERT_TRUE(server_.Start());
    }
    void TearDown() override {
        for (HWND w : FindWindows(0, L"TForm_Vantorel"))
            SendMessageTimeoutW(w, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
        for (HWND w : FindWindows(0, L"TForm_Update")) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
                TerminateProcess(p, 1);
                WaitForSingleObject(p, 5000);
                CloseHandle(p);
            }
        }
        // A short pause before the folder is removed, since the ended processes may still hold
        // files in it.
        Sleep(300);
        server_.Stop();
        rt::RemoveTree(folder_);
        upd::RemoveLeftovers(folder_);
    }

    void Run(Process& p, const std::wstring& exe) {
        // The path is quoted because the folder may contain blanks; the working directory is the
        // installation.
        std::wstring cmd = L"\"" + folder_ + exe + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        // CreateProcessW may write into the command line, so it gets cmd's own buffer rather than
        // a constant string.
        ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si,
                                   &p.pi));
    }

    std::wstring folder_;
    nettest::LocalServer server_;
    static SavedRecord saved_;
};

SavedRecord UpdaterE2E::saved_;

TEST_F(UpdaterE2E, AcceptedUpdateReplacesFilesAndRestartsTheLauncher) {
    const std::string launcherBytes = ReadBytes(folder_ + L"Kq-Vantorel.exe");
    const std::string updaterBytes = ReadBytes(folder_ + L"Update.exe");
    // The package carries the installed launcher and updater bytes, so the programs started after
    // the update are the same ones; it adds a Docs folder entry with a readme and package copies
    // of both Config files, which must be kept.
    const std::string package = ziptest::BuildZip({{"Kq-Vantorel.exe", launcherBytes},
                                                   {"Update.exe", updaterBytes},
                                                   {"Docs/", ""},
                                                   {"Docs/Readme-2.0.020.txt", "what is new"},
                                                   {"Config/Config.ini", "package config"},
                                                   {"Config/Lists.ini", "package lists"}});
    const std::string server = "http://127.0.0.1:" + std::to_string(server_.Port());
    // The update description: a byte-order mark, then fields split by "|", among them the package
    // URL on this server and the SHA-256 of the exact bytes served, so the updater's check of the
    // download matches.
    server_.Route("/uploads/VR/VrUpdate.txt", "\xEF\xBB\xBF" "20020^2.0.020|" + server +
                                                  "/uploads/VR/Update.zip|SHA256:" +
                                                  rt::ToUtf8(upd::Sha256OfBytes(package)) + "|新版本;修正问题");
    server_.Route("/uploads/VR/Update.zip", package);

    Process launcher;
    Run(launcher, L"Kq-Vantorel.exe");
    ASSERT_NE(WaitForWindow(launcher.Pid(), L"TForm_Vantorel", nullptr, launcher.pi.hProcess), nullptr);

    // A child takes a copy of the environment when it is created, so the variable is set only
    // around starting the updater and later processes do not see it.
    SetEnvironmentVariableW(vtest::kUpdateServerVariable, rt::FromUtf8(server).c_str());
    Process updater;
    Run(updater, L"Update.exe");
    SetEnvironmentVariableW(vtest::kUpdateServerVariable, nullptr);

    // "#32770" is the dialog class that message boxes use; this is the offer, shown before the
    // update window.
    HWND offer = WaitForWindow(updater.Pid(), L"#32770", L"询问", updater.pi.hProcess);
    ASSERT_NE(offer, nullptr) << "no offer";
    EXPECT_EQ(MessageBoxText(offer), L"Kq-Vantorel,有新版本是否马上更新?");
    // While the offer is up, the update window either does not exist or is hidden.
    EXPECT_TRUE(FindWindows(updater.Pid(), L"TForm_Update").empty() ||
                !IsWindowVisible(FindWindows(updater.Pid(), L"TForm_Update").front()));
    // Posting IDYES as WM_COMMAND answers the message box like the Yes button.
    PostMessageW(offer, WM_COMMAND, IDYES, 0);

    // The launcher ends on code 0, and its Config files are what it left.
    EXPECT_EQ(launcher.WaitExit(), std::optional<DWORD>(0));
    // The Config files are read only after the launcher has exited, so whatever it wrote on exit
    // is the baseline the install must leave unchanged.
    const std::string configBefore = ReadBytes(folder_ + L"Config\\Config.ini");
    const std::string listsBefore = ReadBytes(folder_ + L"Config\\Lists.ini");

    HWND window = WaitForWindow(updater.Pid(), L"TForm_Update", L"软件更新", updater.pi.hProcess);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, 5000));
    HWND button = FindChildByText(window, L"开始更新");
    ASSERT_NE(button, nullptr);
    // The click is simulated with the BN_CLICKED notification a real click sends to the parent,
    // carrying the control's ID and handle.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));

    HWND done = WaitForWindow(updater.Pid(), L"#32770", L"询问", updater.pi.hProcess);
    ASSERT_NE(done, nullptr) << "no completion question";
    // Three files are updated (launcher, updater, readme); the two Config files are kept and the
    // folder entry does not count, and the one in use is the running Update.exe.
    EXPECT_EQ(MessageBoxText(done),
              L"更新完毕,更新文件: 3 个.(其中 1 个正在使用,在更新程序结束后生效)\r\n是否马上运行 Kq-Vantorel ?");
    EXPECT_EQ(ReadBytes(folder_ + L"Docs\\Readme-2.0.020.txt"), "what is new");
    EXPECT_EQ(ReadBytes(folder_ + L"Config\\Config.ini"), configBefore);
    EXPECT_EQ(ReadBytes(folder_ + L"Config\\Lists.ini"), listsBefore);
    PostMessageW(done, WM_COMMAND, IDYES, 0);
    EXPECT_EQ(updater.WaitExit(), std::optional<DWORD>(0));
    // No downloaded package is left in the installation, nor a staging folder.
    EXPECT_FALSE(rt::FileExists(folder_ + L"Update.zip"));
    EXPECT_FALSE(rt::DirectoryExists(upd::StagingFolder(folder_)));

    // The launcher runs again, from the installation.
    HWND again = nullptr;
    // Polls every 100 ms, up to kWaitMs, for a launcher window started by the updater.
    for (DWORD waited = 0; waited < kWaitMs && !again; waited += 100) {
        auto found = FindWindows(0, L"TForm_Vantorel");
        if (!found.empty()) again = found.front();
        else Sleep(100);
    }
    ASSERT_NE(again, nullptr) << "the launcher was not started again";
    DWORD pid = 0;
    GetWindowThreadProcessId(again, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    ASSERT_NE(process, nullptr);
    wchar_t image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    QueryFullProcessImageNameW(process, 0, image, &size);
    // The restarted launcher's image path must be the installation's Kq-Vantorel.exe, compared
    // ignoring case.
    EXPECT_TRUE(rt::SameText(rt::FullPathName(image), folder_ + L"Kq-Vantorel.exe")) << rt::ToUtf8(image);
    // The launcher is asked to close and must actually exit within kWaitMs.
    SendMessageTimeoutW(again, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
    EXPECT_EQ(WaitForSingleObject(process, kWaitMs), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(process);
}

}  // namespace
