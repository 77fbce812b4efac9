/*
 * Tests TkqFindfile, which walks a folder and, if asked, its subfolders. It reports files whose
 * extension is in its list through OnStart, OnFolderChange, OnFileMatch and OnTerminate, and keeps
 * the matched paths, their count and their summed size. The fixture builds a small tree in a
 * temporary folder, and Walk lists the same tree straight from FindFirstFileW to give the expected
 * order. Later tests run the search on a worker thread, whose events reach the test only through
 * hand-overs served on the calling thread. They check that stopping, freeing or restarting the
 * component mid-search ends it without stray events. TkqFindfileA is checked as the ANSI form of
 * the same search.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <functional>
#include <string>
#include <vector>

#include "kq_ansi.h"
#include "pump.h"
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
        // OnStart is expected with no sender; starts counts how often a search began.
        f.OnStart = [this](rt::TObject* sender) {
            EXPECT_EQ(sender, nullptr);
            ++starts;
        };
        f.OnFolderChange = [this](const std::wstring& folder) { events.push_back(L"F:" + folder); };
        f.OnFileMatch = [this](const TFileInfo& info) {
            events.push_back(L"M:" + info.FullPath);
            matches.push_back(info);
        };
        // Only the count goes into the event text; the size argument is ignored here.
        f.OnTerminate = [this](int count, std::uint32_t) { events.push_back(L"T:" + rt::IntToStr(count)); };
    }
};

class FindfileTest : public testing::Test {
protected:
    // The application object is set up once for the suite, before any test queues work or serves
    // hand-overs.
    static void SetUpTestSuite() { rt::Application::Instance().Initialize(L"findfile test"); }
    void SetUp() override {
        root = tmp.path;
        // The sizes make the sums tell the sets apart: the three .dll files add to 10 + 20 + 30 =
        // 60, or 10 + 20 = 30 without the subfolder.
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
        // folder ends with a separator, so the pattern lists every entry in it.
        HANDLE h = FindFirstFileW((folder + L"*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return;
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (!subfolders) continue;
                // A folder is recorded by its path without a trailing separator, before its
                // contents are walked, matching what OnFolderChange reports. The root itself gets
                // no entry.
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
        // Location is given without the trailing separator, yet the reported paths still have
        // exactly one separator between folder and name.
        find.Location = root.substr(0, root.size() - 1);  // no trailing backslash
        find.Subfolders = subfolders;
        find.Start();
        std::vector<std::wstring> expected;
        Walk(root, expected, subfolders);
        // OnTerminate comes last with the count; sub\d.dll is the third match only when subfolders
        // are searched.
        expected.push_back(subfolders ? L"T:3" : L"T:2");
        EXPECT_EQ(rec.events, expected) << subfolders;
        EXPECT_EQ(rec.starts, 1);
        // Fileslist holds the matches in the order reported.
        std::vector<std::wstring> paths;
        for (const auto& e : expected)
            if (e[0] == L'M') paths.push_back(e.substr(2));
        EXPECT_EQ(find.Fileslist(), paths);
        EXPECT_EQ(find.FileCount(), subfolders ? 3 : 2);
        // The sizes of the matches reported to OnFileMatch add up to 10 + 20 + 30 = 60, or 10 + 20
        // = 30.
        EXPECT_EQ(find.Allfilesize(), subfolders ? 60u : 30u);
    }
}

TEST_F(FindfileTest, ExtensionListTable) {
    // An empty list and .* match every file, and matching ignores case. An empty extension matches
    // only the file without one, and an extension without its dot matches nothing. Subfolders is
    // on by default, since sub\d.dll is found without setting it.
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
        // Strips the root prefix, leaving names relative to the searched folder.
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
    // A fresh recorder shows only what the second search raises.
    rec = Recorder{};
    rec.Attach(find);
    find.Location = root + L"nowhere";
    // A location that does not exist raises nothing, not even OnStart, and leaves the previous
    // list, count and size in place.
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
    // Keeps the recorder's handler, so the new one can record and then stop.
    auto record = find.OnFileMatch;
    find.OnFileMatch = [&](const TFileInfo& info) {
        record(info);
        find.Stop();
        find.Start();  // ignored while the search runs
    };
    find.Start();
    // Stop takes effect after the current file: one match, one start, and OnTerminate still
    // reports the count of 1.
    ASSERT_EQ(rec.matches.size(), 1u);
    EXPECT_EQ(rec.starts, 1);
    EXPECT_EQ(rec.events.back(), L"T:1");
    EXPECT_EQ(find.Fileslist(), std::vector<std::wstring>{rec.matches[0].FullPath});
    EXPECT_EQ(find.Allfilesize(), rec.matches[0].Size);
    // The next Start searches anew.
    find.OnFileMatch = nullptr;
    // With no match handler, the new search still collects all three paths.
    find.Start();
    EXPECT_EQ(find.FileCount(), 3);
}

TEST_F(FindfileTest, MatchRecordHoldsSizeAndTimes) {
    std::wstring file = root + L"sub\\d.dll";
    // 17 May 2020 10:30:00 and 11 Jun 2021 08:15:30, local time.
    SYSTEMTIME w{2020, 5, 0, 17, 10, 30, 0, 0}, a{2021, 6, 0, 11, 8, 15, 30, 0};
    FILETIME lw, la, uw, ua;
    // The wanted times are local; LocalFileTimeToFileTime turns them into the UTC times that
    // SetFileTime stores.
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
    // TFileInfo times are local day numbers counted from 1899-12-30. 17 May 2020 is day 43968, and
    // 10:30 adds 10.5 / 24. 11 June 2021 is 390 days later, day 44358, plus 29730 of 86400
    // seconds.
    EXPECT_DOUBLE_EQ(info.LastWriteTime, 43968.0 + 10.5 / 24);
    EXPECT_DOUBLE_EQ(info.LastAccessTime, 44358.0 + (8 * 3600 + 15 * 60 + 30) / 86400.0);
    // Creation time was not set here, so only a plausible day number is checked.
    EXPECT_GT(info.CreationTime, 40000.0);
}

TEST_F(FindfileTest, FreedDuringTheSearchStopsWithoutTouchingIt) {
    // Freed by a message handled between entries, and freed by its own handler.
    for (bool fromHandler : {false, true}) {
        // Made on the heap so it can be deleted while its Start is still running.
        auto* find = new TkqFindfile;
        int matches = 0, ends = 0;
        find->SetExtlist({});
        find->Location = root;
        find->OnTerminate = [&](int, std::uint32_t) { ++ends; };
        // The guard lets only the first match free the object; any later call would show as
        // matches above 1.
        find->OnFileMatch = [&, find](const TFileInfo&) {
            if (++matches > 1) return;
            // The handler either deletes the object at once, or queues the delete to run when a
            // message is handled between entries.
            if (fromHandler)
                delete find;
            else
                rt::Application::Instance().Queue([find] { delete find; });
        };
        find->Start();
        // Once the object is freed, the search makes no further match and raises no OnTerminate.
        EXPECT_EQ(matches, 1) << fromHandler;
        EXPECT_EQ(ends, 0);
    }
}

TEST_F(FindfileTest, FreedWithItsOwnerDuringTheSearch) {
    auto* form = new rt::TComponent;
    // Owned by form, so deleting form frees the finder too.
    auto* find = new TkqFindfile(form);
    int matches = 0;
    find->SetExtlist({});
    find->Location = root;
    find->OnFileMatch = [&](const TFileInfo&) {
        // The queued delete frees the owner while the search is running; the single match shows
        // the search stopped there.
        if (++matches == 1) rt::Application::Instance().Queue([form] { delete form; });
    };
    find->Start();
    EXPECT_EQ(matches, 1);
}

TEST_F(FindfileTest, WorkerRaisesItsEventsOnTheUiThread) {
    TkqFindfile find;
    Recorder rec;
    rec.Attach(find);
    // Thread id of the calling thread, compared in every match.
    DWORD ui = GetCurrentThreadId();
    bool allOnUi = true;
    auto record = find.OnFileMatch;
    find.OnFileMatch = [&](const TFileInfo& info) {
        allOnUi = allOnUi && GetCurrentThreadId() == ui;
        record(info);
    };
    // The worker waits in its hand-over while this runs: the search is
    // already over for the caller.
    bool searchingAtEnd = true;
    // ended is the recorder's handler, still called after Searching is read.
    auto ended = find.OnTerminate;
    find.OnTerminate = [&](int count, std::uint32_t size) {
        searchingAtEnd = find.Searching();
        ended(count, size);
    };
    find.SetExtlist({L".dll"});
    find.Location = root;
    // EnabledThread moves the walk onto a worker. Start returns with OnStart already raised, and
    // the other events arrive through hand-overs.
    find.EnabledThread = true;
    find.ThreadPriority = TThreadPriority::tpLower;
    find.Start();
    EXPECT_EQ(rec.starts, 1);
    // Serves hand-overs on this thread until the terminate event is recorded, with 5000 as the
    // limit.
    vtest::ServeHandOversUntil([&] { return !rec.events.empty() && rec.events.back()[0] == L'T'; }, 5000);
    std::vector<std::wstring> expected;
    Walk(root, expected, true);
    expected.push_back(L"T:3");
    EXPECT_EQ(rec.events, expected);
    EXPECT_TRUE(allOnUi);
    EXPECT_EQ(find.FileCount(), 3);
    // Searching is already false inside OnTerminate and stays false after it.
    EXPECT_FALSE(searchingAtEnd);
    EXPECT_FALSE(find.Searching());
}

namespace {
// Threads of this process, counted from the system's snapshot.
int ThreadsOfThisProcess() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    // -1 tells a failed snapshot apart from a count.
    if (snap == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 te{};
    // dwSize must be set before Thread32First, or the enumeration fails.
    te.dwSize = sizeof te;
    int n = 0;
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
        if (te.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    CloseHandle(snap);
    return n;
}
}  // namespace

// The destructor ends the worker and waits for it: when it returns, the
// worker's thread is gone, and no event was raised from the moment it began.
TEST_F(FindfileTest, WorkerEndedByTheDestructorReportsNothing) {
    // 400 extra files in 20 folders give the worker enough to do that it is still running when the
    // object goes out of scope.
    for (int d = 0; d < 20; ++d) {
        CreateDirectoryW((root + L"d" + rt::IntToStr(d)).c_str(), nullptr);
        for (int i = 0; i < 20; ++i) Write(L"d" + rt::IntToStr(d) + L"\\f" + rt::IntToStr(i) + L".dll", 1);
    }
    int during = 0;
    bool destroying = false;
    int matches = 0, lateEvents = 0;
    {
        TkqFindfile find;
        find.OnFileMatch = [&](const TFileInfo&) {
            ++matches;
            // Counts any match delivered after destruction began.
            lateEvents += destroying;
        };
        find.OnTerminate = [&](int, std::uint32_t) { lateEvents += 1000; };  // never: ended first
        find.Location = root;
        find.EnabledThread = true;
        find.Start();
        // Let the worker get going: at least one match handed over.
        vtest::ServeHandOversUntil([&] { return matches != 0; }, 5000);
        ASSERT_GT(matches, 0);
        // Fewer matches than the 400 added files means the walk was still going when the scope
        // closes.
        ASSERT_LT(matches, 400) << "the worker finished before it could be ended";
        during = ThreadsOfThisProcess();  // the worker among them
        ASSERT_GT(during, 1);
        destroying = true;
    }
    EXPECT_EQ(ThreadsOfThisProcess(), during - 1);  // the worker has ended
    // Pumps messages and hand-overs for a while, so anything the worker left queued would show in
    // lateEvents.
    for (int i = 0; i < 20; ++i) {
        rt::Application::Instance().ProcessMessages();
        rt::Application::Instance().ServeHandOvers();
        Sleep(5);
    }
    EXPECT_EQ(lateEvents, 0);
}

// A search on the calling thread started while a worker runs ends the worker
// first: only the new search reports, and the worker's result never lands.
TEST_F(FindfileTest, SearchOnTheCallingThreadEndsARunningWorker) {
    // 300 extra files in sub keep the worker busy long enough for the second search to start while
    // it runs.
    for (int i = 0; i < 300; ++i) Write(L"sub\\w" + rt::IntToStr(i) + L".dll", 1);
    TkqFindfile find;
    std::vector<std::wstring> ends;
    int matches = 0, workerMatchesAfterSecond = 0;
    bool secondStarted = false;
    find.OnFileMatch = [&](const TFileInfo& info) {
        ++matches;
        if (secondStarted && info.FullPath.find(L"\\sub\\") != std::wstring::npos) ++workerMatchesAfterSecond;
    };
    find.OnTerminate = [&](int count, std::uint32_t) { ends.push_back(L"T:" + rt::IntToStr(count)); };
    find.SetExtlist({L".dll"});
    find.Location = root;
    find.EnabledThread = true;
    find.Start();
    vtest::ServeHandOversUntil([&] { return matches != 0; }, 5000);
    ASSERT_GT(matches, 0);
    ASSERT_TRUE(find.Searching()) << "the worker finished before the second search";
    // The second search runs on the calling thread and only in root, so it finds a.dll and b.DLL
    // and ends with T:2.
    find.EnabledThread = false;
    find.Subfolders = false;
    secondStarted = true;
    find.Start();
    // Starting the calling-thread search ended the worker, so nothing is searching once Start
    // returns.
    EXPECT_FALSE(find.Searching());
    for (int i = 0; i < 20; ++i) {
        rt::Application::Instance().ServeHandOvers();
        Sleep(5);
    }
    // Any sub match after the second search began could only have come from the worker.
    EXPECT_EQ(workerMatchesAfterSecond, 0);
    // Only the second search terminates; the worker's own OnTerminate never comes.
    EXPECT_EQ(ends, std::vector<std::wstring>{L"T:2"});
    EXPECT_EQ(find.FileCount(), 2);
    EXPECT_EQ(find.Fileslist().size(), 2u);
}

// Links to folders are followed; a folder met again through a link (here
// the searched folder itself, and a second link to the same folder) is not
// entered again.
TEST_F(FindfileTest, LinkedFoldersAreFollowedOnce) {
    kqtest::TempFolder other;
    ASSERT_TRUE(kqtest::WriteBytes(other.path + L"e.dll", "e"));
    // back points at the searched folder itself, making a cycle; out and again both point at the
    // other folder.
    std::wstring back = root + L"sub\\back", out = root + L"out", again = root + L"sub\\again";
    // The link target is given without its trailing separator.
    std::wstring target = other.path.substr(0, other.path.size() - 1);
    // Making links can need rights the account lacks; the test is skipped in that case.
    if (!CreateSymbolicLinkW(back.c_str(), root.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
        GTEST_SKIP() << "no folder links here";
    ASSERT_TRUE(CreateSymbolicLinkW(out.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY));
    ASSERT_TRUE(CreateSymbolicLinkW(again.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY));
    if (!rt::FileExists(out + L"\\e.dll")) {
        // The links are removed before skipping, as they are at the end of the test.
        for (auto* l : {&back, &out, &again}) RemoveDirectoryW(l->c_str());
        GTEST_SKIP() << "folder links are not followed by this file system";
    }
    TkqFindfile find;
    Recorder rec;
    rec.Attach(find);
    find.SetExtlist({L".dll"});
    find.Location = root;
    find.Start();
    // a.dll, b.DLL, sub\d.dll, and e.dll once, through whichever link came first
    EXPECT_EQ(find.FileCount(), 4);
    int viaLinks = 0, backEntered = 0;
    for (const auto& e : rec.events) {
        viaLinks += e == L"F:" + out || e == L"F:" + again;
        backEntered += e == L"F:" + back;
    }
    // Exactly one of the two links to the other folder is entered; the second leads to a folder
    // already seen.
    EXPECT_EQ(viaLinks, 1);
    // The link back to root is never entered, since root was the first folder seen.
    EXPECT_EQ(backEntered, 0);
    for (auto* l : {&back, &out, &again}) RemoveDirectoryW(l->c_str());
}

TEST_F(FindfileTest, AnsiFormReportsAnsiPaths) {
    // A name outside ASCII checks that reported paths are converted to the ANSI code page.
    Write(L"sub\\插件.dll", 4);
    TkqFindfileA find;
    std::vector<std::string> matches, folders;
    int count = -1;
    find.SetOnFileMatch([&](const TFileInfoA& info) { matches.push_back(info.FullPath); });
    find.SetOnFolderChange([&](const std::string& f) { folders.push_back(f); });
    find.SetOnTerminate([&](int n, std::uint32_t) { count = n; });
    // Extension matching ignores case in this form too.
    find.SetExtlist({".DLL"});
    find.SetLocation(rt::ToAnsi(root));
    find.Start();
    // Four matches: a.dll, b.DLL, sub\d.dll and the new file, with sizes 10 + 20 + 30 + 4 = 64.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(find.Fileslist(), matches);
    EXPECT_NE(std::find(matches.begin(), matches.end(), rt::ToAnsi(root + L"sub\\插件.dll")), matches.end());
    // Only sub is reported as a folder change; the root itself is not.
    EXPECT_EQ(folders, std::vector<std::string>{rt::ToAnsi(root + L"sub")});
    EXPECT_EQ(find.Allfilesize(), 64u);
}

}  // namespace
