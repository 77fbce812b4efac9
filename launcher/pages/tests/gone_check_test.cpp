// The search for gone items: the rows come without file questions about
// absolute values, the worker's result reaches the UI thread, and a later
// check, a drop or the end of the check throws an earlier result away.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "pages/gone_check.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

using namespace vr;
using namespace vr::pages;

// Files named in `present` exist; every question is counted; a question
// about `gate` waits until the gate opens.
class ScriptedFiles : public FileTests {
public:
    std::set<std::wstring> present;
    std::atomic<int> questions{0};
    std::wstring gate;
    HANDLE gateOpen = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE gateReached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~ScriptedFiles() override {
        CloseHandle(gateOpen);
        CloseHandle(gateReached);
    }
    bool FileExists(const std::wstring& p) override { return Ask(p); }
    bool DirectoryExists(const std::wstring&) override {
        ++questions;
        return false;
    }
    bool VolumeAnswers(const std::wstring&) override { return true; }

private:
    bool Ask(const std::wstring& p) {
        ++questions;
        if (!gate.empty() && p == gate) {
            SetEvent(gateReached);
            WaitForSingleObject(gateOpen, 10000);
        }
        return present.count(p) > 0;
    }
};

class FakeLog : public RunLog {
public:
    std::vector<std::wstring> rows;
    bool LogEnabled() const override { return true; }
    void WriteRunLog(std::wstring_view c, std::wstring_view t) override {
        rows.push_back(std::wstring(c) + L"|" + std::wstring(t));
    }
};

void Pump(const std::function<bool()>& until) {
    for (int i = 0; i < 1000 && !until(); ++i) {
        rt::Application::Instance().ProcessMessages();
        Sleep(5);
    }
    // Anything still on its way would arrive now.
    for (int i = 0; i < 20; ++i) {
        rt::Application::Instance().ProcessMessages();
        Sleep(5);
    }
}

std::vector<std::wstring> Names(const std::vector<ItemCheck>& v) {
    std::vector<std::wstring> out;
    for (const ItemCheck& c : v) out.push_back(c.name);
    return out;
}

class GoneCheckTest : public testing::Test {
protected:
    void SetUp() override { rt::Application::Instance().Initialize(L"test"); }
};

TEST_F(GoneCheckTest, RowsShowWithoutQuestionsAboutAbsoluteValuesAndListWhatMayBeGone) {
    std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-gone"));
    rt::WriteFileAtomic(folder + L"Lists.ini",
                        rt::EncodeText(L"[L]\r\na=C:\\x\\a.exe\r\nw=http://w/\r\ns=https://s/\r\n"
                                       L"rel=Tools\\r.exe\r\nu=\\\\srv\\share\\u.exe\r\n",
                                       rt::TextEncoding::Ansi));
    ItemStore store(folder + L"Lists.ini");
    ScriptedFiles files;
    files.present = {L"P:\\prog\\Tools\\r.exe"};
    LoadListContext ctx;
    ctx.programFolder = L"P:\\prog\\";
    ctx.files = &files;
    UncheckedRows read = ReadListRowsUnchecked(store, L"L", ctx);
    ASSERT_EQ(read.rows.size(), 5u);
    // Only the relative value was asked about (its file in the launcher's
    // folder, then whether it is a folder as stored).
    EXPECT_EQ(files.questions.load(), 2);
    EXPECT_EQ(read.rows[3].item.Path, L"P:\\prog\\Tools\\r.exe");
    // Web and https addresses and the value found stay out of the check.
    EXPECT_EQ(Names(read.checks), (std::vector<std::wstring>{L"a", L"u"}));
    rt::RemoveTree(folder);
}

TEST_F(GoneCheckTest, RemovalSkipsItemsChangedSinceTheCheckAndWritesTheStoreOnce) {
    std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-gone"));
    rt::WriteFileAtomic(folder + L"Lists.ini",
                        rt::EncodeText(L"[L]\r\na=C:\\gone\\a.exe\r\nb=C:\\gone\\b.exe\r\nc=C:\\gone\\c.exe\r\n",
                                       rt::TextEncoding::Ansi));
    ItemStore store(folder + L"Lists.ini");
    // Meanwhile b was pointed elsewhere and c deleted.
    store.FListsIni().WriteString(L"L", L"b", L"C:\\new\\b.exe");
    store.FListsIni().DeleteKey(L"L", L"c");
    FakeLog log;
    std::vector<std::wstring> removed = RemoveGoneItems(
        store, L"L", {{L"a", L"C:\\gone\\a.exe"}, {L"b", L"C:\\gone\\b.exe"}, {L"c", L"C:\\gone\\c.exe"}}, &log);
    EXPECT_EQ(removed, std::vector<std::wstring>{L"a"});
    EXPECT_EQ(log.rows, std::vector<std::wstring>{L";以下文件不存在已删除|C:\\gone\\a.exe"});
    rt::IniStore file(folder + L"Lists.ini");
    EXPECT_FALSE(file.ValueExists(L"L", L"a"));
    EXPECT_EQ(file.ReadString(L"L", L"b", L""), L"C:\\new\\b.exe");
    rt::RemoveTree(folder);
}

TEST_F(GoneCheckTest, TheResultArrivesOnTheUiThreadWithTheGoneItemsOnly) {
    ScriptedFiles files;
    files.present = {L"C:\\here.exe"};
    GoneItemCheck check(&files);
    std::vector<std::wstring> gone;
    DWORD thread = 0;
    bool arrived = false;
    check.Start({{L"here", L"C:\\here.exe"}, {L"away", L"C:\\away.exe"}}, L"P:\\",
                [&](std::vector<ItemCheck> g) {
                    gone = Names(g);
                    thread = GetCurrentThreadId();
                    arrived = true;
                });
    EXPECT_TRUE(check.Pending());
    Pump([&] { return arrived; });
    ASSERT_TRUE(arrived);
    EXPECT_EQ(gone, std::vector<std::wstring>{L"away"});
    EXPECT_EQ(thread, GetCurrentThreadId());
    EXPECT_FALSE(check.Pending());
}

TEST_F(GoneCheckTest, ALaterCheckOrADropThrowsTheEarlierResultAway) {
    struct Case {
        const char* what;
        bool restart;  // true: a second check; false: Drop()
    };
    for (const Case& c : {Case{"a later check", true}, Case{"a drop", false}}) {
        SCOPED_TRACE(c.what);
        ScriptedFiles files;
        files.gate = L"C:\\first.exe";
        GoneItemCheck check(&files);
        int firstResults = 0, secondResults = 0;
        check.Start({{L"first", L"C:\\first.exe"}}, L"P:\\", [&](std::vector<ItemCheck>) { ++firstResults; });
        // The worker is inside the first check when it is replaced.
        ASSERT_EQ(WaitForSingleObject(files.gateReached, 10000), WAIT_OBJECT_0);
        if (c.restart)
            check.Start({{L"second", L"C:\\second.exe"}}, L"P:\\", [&](std::vector<ItemCheck>) { ++secondResults; });
        else
            check.Drop();
        SetEvent(files.gateOpen);
        Pump([&] { return !check.Pending(); });
        EXPECT_EQ(firstResults, 0);
        EXPECT_EQ(secondResults, c.restart ? 1 : 0);
        EXPECT_FALSE(check.Pending());
    }
}

TEST_F(GoneCheckTest, NoResultAfterTheCheckIsGone) {
    ScriptedFiles files;
    files.gate = L"C:\\slow.exe";
    int results = 0;
    {
        GoneItemCheck check(&files);
        check.Start({{L"slow", L"C:\\slow.exe"}}, L"P:\\", [&](std::vector<ItemCheck>) { ++results; });
        ASSERT_EQ(WaitForSingleObject(files.gateReached, 10000), WAIT_OBJECT_0);
        SetEvent(files.gateOpen);
        // The destructor waits for the worker, whose result is then dropped.
    }
    Pump([] { return false; });
    EXPECT_EQ(results, 0);
}

}  // namespace
