#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kq_ansi.h"
#include "kq_findfile.h"
#include "kq_test_util.h"
#include "runtime/application.h"
#include "runtime/text.h"

using namespace KqOaFile;

namespace {

// Events in the order they were raised: "F:<folder>", "M:<path>", "T:<count>".
struct Recorder {
    std::vector<std::wstring> events;
    std::vector<TFileInfo> matches;
    int starts = 0;
    void Attach(TkqFindfile& f) {
        f.OnStart = [this](rt::TObject* sender) {
            EXPECT_EQ(sender, nullptr);
            ++starts;
        };
        f.OnFolderChange = [this](const std::wstring& folder) { events.push_back(L"F:" + folder); };
        f.OnFileMatch = [this](const TFileInfo& info) {
            events.push_back(L"M:" + info.FullPath);
            matches.push_back(info);
        };
        f.OnTerminate = [this](int count, std::uint32_t) { events.push_back(L"T:" + rt::IntToStr(count)); };
    }
};

class FindfileTest : public testing::Test {
protected:
    static void SetUpTestSuite() { rt::Application::Instance().Initialize(L"findfile test"); }
    void SetUp() override {
        root = tmp.path;
        Write(L"a.dll", 10);
        Write(L"b.DLL", 20);
        Write(L"c.txt", 5);
        Write(L"noext", 1);
        CreateDirectoryW((root + L"sub").c_str(), nullptr);
        Write(L"sub\\d.dll", 30);
    }
    void Write(const std::wstring& name, size_t size) {
        ASSERT_TRUE(kqtest::WriteBytes(root + name, std::string(size, 'x')));
    }
    // The walk as the file system lists it, depth first: the oracle for the order.
    static void Walk(const std::wstring& folder, std::vector<std::wstring>& out, bool subfolders) {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((folder + L"*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return;
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (!subfolders) continue;
                out.push_back(L"F:" + folder + name);
                Walk(folder + name + L"\\", out, subfolders);
            } else if (rt::AsciiUpper(rt::ExtractFileExt(name)) == L".DLL") {
                out.push_back(L"M:" + folder + name);
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    kqtest::TempFolder tmp;
    std::wstring root;
};

TEST_F(FindfileTest, DepthFirstInListingOrderWithEvents) {
    for (bool subfolders : {true, false}) {
        TkqFindfile find;
        Recorder rec;
        rec.Attach(find);
        find.SetExtlist({L".dll"});
        find.Location = root.substr(0, root.size() - 1);  // no trailing backslash
        find.Subfolders = subfolders;
        find.Start();
        std::vector<std::wstring> expected;
        Walk(root, expected, subfolders);
        expected.push_back(subfolders ? L"T:3" : L"T:2");
        EXPECT_EQ(rec.events, expected) << subfolders;
        EXPECT_EQ(rec.starts, 1);
        // Fileslist holds the matches in the order reported.
        std::vector<std::wstring> paths;
        for (const auto& e : expected)
            if (e[0] == L'M') paths.push_back(e.substr(2));
        EXPECT_EQ(find.Fileslist(), paths);
        EXPECT_EQ(find.FileCount(), subfolders ? 3 : 2);
        EXPECT_EQ(find.Allfilesize(), subfolders ? 60u : 30u);
    }
}

TEST_F(FindfileTest, ExtensionListTable) {
    struct Case {
        std::vector<std::wstring> ext;
        std::vector<std::wstring> names;  // sorted
    } cases[] = {
        {{}, {L"a.dll", L"b.DLL", L"c.txt", L"noext", L"sub\\d.dll"}},
        {{L".*", L".dll"}, {L"a.dll", L"b.DLL", L"c.txt", L"noext", L"sub\\d.dll"}},
        {{L".TXT", L".Dll"}, {L"a.dll", L"b.DLL", L"c.txt", L"sub\\d.dll"}},
        {{L""}, {L"noext"}},
        {{L".exe"}, {}},
        {{L"dll"}, {}},
    };
    for (const auto& c : cases) {
        TkqFindfile find;
        find.SetExtlist(c.ext);
        find.Location = L"  " + root + L"  ";  // blanks around are trimmed
        find.Start();
        std::vector<std::wstring> got;
        for (const auto& p : find.Fileslist()) got.push_back(p.substr(root.size()));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.names) << c.ext.size();
        EXPECT_EQ(find.FileCount(), static_cast<int>(c.names.size()));
        EXPECT_EQ(find.Allfilesize(), 0u);  // no OnFileMatch handler
    }
}

TEST_F(FindfileTest, MissingLocationRaisesNothingAndKeepsTheLastResult) {
    TkqFindfile find;
    Recorder rec;
    rec.Attach(find);
    find.SetExtlist({L".dll"});
    find.Location = root;
    find.Start();
    ASSERT_EQ(find.FileCount(), 3);
    rec = Recorder{};
    rec.Attach(find);
    find.Location = root + L"nowhere";
    find.Start();
    EXPECT_EQ(rec.starts, 0);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(find.FileCount(), 3);
    EXPECT_EQ(find.Fileslist().size(), 3u);
    EXPECT_EQ(find.Allfilesize(), 60u);
}

TEST_F(FindfileTest, StopFromInsideAMatchEndsAfterThatFile) {
    TkqFindfile find;
    Recorder rec;
    rec.Attach(find);
    find.SetExtlist({L".dll"});
    find.Location = root;
    auto record = find.OnFileMatch;
    find.OnFileMatch = [&](const TFileInfo& info) {
        record(info);
        find.Stop();
        find.Start();  // ignored while the search runs
    };
    find.Start();
    ASSERT_EQ(rec.matches.size(), 1u);
    EXPECT_EQ(rec.starts, 1);
    EXPECT_EQ(rec.events.back(), L"T:1");
    EXPECT_EQ(find.Fileslist(), std::vector<std::wstring>{rec.matches[0].FullPath});
    EXPECT_EQ(find.Allfilesize(), rec.matches[0].Size);
    // The next Start searches anew.
    find.OnFileMatch = nullptr;
    find.Start();
    EXPECT_EQ(find.FileCount(), 3);
}

TEST_F(FindfileTest, MatchRecordHoldsSizeAndTimes) {
    std::wstring file = root + L"sub\\d.dll";
    // 17 May 2020 10:30:00 and 11 Jun 2021 08:15:30, local time.
    SYSTEMTIME w{2020, 5, 0, 17, 10, 30, 0, 0}, a{2021, 6, 0, 11, 8, 15, 30, 0};
    FILETIME lw, la, uw, ua;
    SystemTimeToFileTime(&w, &lw);
    SystemTimeToFileTime(&a, &la);
    LocalFileTimeToFileTime(&lw, &uw);
    LocalFileTimeToFileTime(&la, &ua);
    HANDLE h = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(h, nullptr, &ua, &uw));
    CloseHandle(h);

    TkqFindfile find;
    Recorder rec;
    rec.Attach(find);
    find.SetExtlist({L".dll"});
    find.Location = root + L"sub";
    find.Start();
    ASSERT_EQ(rec.matches.size(), 1u);
    const TFileInfo& info = rec.matches[0];
    EXPECT_EQ(info.FullPath, file);
    EXPECT_EQ(info.Size, 30u);
    EXPECT_DOUBLE_EQ(info.LastWriteTime, 43968.0 + 10.5 / 24);
    EXPECT_DOUBLE_EQ(info.LastAccessTime, 44358.0 + (8 * 3600 + 15 * 60 + 30) / 86400.0);
    EXPECT_GT(info.CreationTime, 40000.0);
}

TEST_F(FindfileTest, FreedDuringTheSearchStopsWithoutTouchingIt) {
    // Freed by a message handled between entries, and freed by its own handler.
    for (bool fromHandler : {false, true}) {
        auto* find = new TkqFindfile;
        int matches = 0, ends = 0;
        find->SetExtlist({});
        find->Location = root;
        find->OnTerminate = [&](int, std::uint32_t) { ++ends; };
        find->OnFileMatch = [&, find](const TFileInfo&) {
            if (++matches > 1) return;
            if (fromHandler)
                delete find;
            else
                rt::Application::Instance().Queue([find] { delete find; });
        };
        find->Start();
        EXPECT_EQ(matches, 1) << fromHandler;
        EXPECT_EQ(ends, 0);
    }
}

TEST_F(FindfileTest, FreedWithItsOwnerDuringTheSearch) {
    auto* form = new rt::TComponent;
    auto* find = new TkqFindfile(form);
    int matches = 0;
    find->SetExtlist({});
    find->Location = root;
    find->OnFileMatch = [&](const TFileInfo&) {
        if (++matches == 1) rt::Application::Instance().Queue([form] { delete form; });
    };
    find->Start();
    EXPECT_EQ(matches, 1);
}

TEST_F(FindfileTest, WorkerRaisesItsEventsOnTheUiThread) {
    TkqFindfile find;
    Recorder rec;
    rec.Attach(find);
    DWORD ui = GetCurrentThreadId();
    bool allOnUi = true;
    auto record = find.OnFileMatch;
    find.OnFileMatch = [&](const TFileInfo& info) {
        allOnUi = allOnUi && GetCurrentThreadId() == ui;
        record(info);
    };
    find.SetExtlist({L".dll"});
    find.Location = root;
    find.EnabledThread = true;
    find.ThreadPriority = TThreadPriority::tpLower;
    find.Start();
    EXPECT_EQ(rec.starts, 1);
    for (int i = 0; i < 500 && (rec.events.empty() || rec.events.back()[0] != L'T'); ++i) {
        rt::Application::Instance().ServeHandOvers();
        Sleep(10);
    }
    std::vector<std::wstring> expected;
    Walk(root, expected, true);
    expected.push_back(L"T:3");
    EXPECT_EQ(rec.events, expected);
    EXPECT_TRUE(allOnUi);
    EXPECT_EQ(find.FileCount(), 3);
    EXPECT_FALSE(find.Searching());
}

TEST_F(FindfileTest, WorkerEndedByTheDestructorReportsNothing) {
    for (int i = 0; i < 50; ++i) Write(L"sub\\f" + rt::IntToStr(i) + L".dll", 1);
    int events = 0;
    {
        TkqFindfile find;
        find.OnFileMatch = [&](const TFileInfo&) { ++events; };
        find.OnTerminate = [&](int, std::uint32_t) { ++events; };
        find.Location = root;
        find.EnabledThread = true;
        find.Start();
        rt::Application::Instance().ServeHandOvers();
    }
    int seen = events;
    for (int i = 0; i < 20; ++i) {
        rt::Application::Instance().ProcessMessages();
        Sleep(5);
    }
    EXPECT_EQ(events, seen);
}

TEST_F(FindfileTest, LinkedFolderLoopIsNotFollowed) {
    std::wstring loop = root + L"sub\\back";
    if (!CreateSymbolicLinkW(loop.c_str(), root.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
        GTEST_SKIP() << "no folder links here";
    DWORD attr = GetFileAttributesW(loop.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveDirectoryW(loop.c_str());
        DeleteFileW(loop.c_str());
        GTEST_SKIP() << "folder links are not reparse points here";
    }
    TkqFindfile find;
    find.SetExtlist({L".dll"});
    find.Location = root;
    find.Start();
    EXPECT_EQ(find.FileCount(), 3);
    RemoveDirectoryW(loop.c_str());
}

TEST_F(FindfileTest, AnsiFormReportsAnsiPaths) {
    Write(L"sub\\插件.dll", 4);
    TkqFindfileA find;
    std::vector<std::string> matches, folders;
    int count = -1;
    find.SetOnFileMatch([&](const TFileInfoA& info) { matches.push_back(info.FullPath); });
    find.SetOnFolderChange([&](const std::string& f) { folders.push_back(f); });
    find.SetOnTerminate([&](int n, std::uint32_t) { count = n; });
    find.SetExtlist({".DLL"});
    find.SetLocation(rt::ToAnsi(root));
    find.Start();
    EXPECT_EQ(count, 4);
    EXPECT_EQ(find.Fileslist(), matches);
    EXPECT_NE(std::find(matches.begin(), matches.end(), rt::ToAnsi(root + L"sub\\插件.dll")), matches.end());
    EXPECT_EQ(folders, std::vector<std::string>{rt::ToAnsi(root + L"sub")});
    EXPECT_EQ(find.Allfilesize(), 64u);
}

}  // namespace
