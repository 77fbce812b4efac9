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
#include "fake_log.h"
#include "pump.h"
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
    // Paths count as present only on an exact match, case included, so each test names them
    // exactly as the code under test will ask.
    std::set<std::wstring> present;
    // The counter is atomic because the check's worker thread asks the questions while the test
    // thread reads the count.
    std::atomic<int> questions{0};
    // An empty gate never blocks, so only the tests that set it stall the worker.
    std::wstring gate;
    // Both events are manual-reset and start unset: once set they stay set, so every later wait on
    // them returns at once.
    HANDLE gateOpen = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE gateReached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~ScriptedFiles() override {
        CloseHandle(gateOpen);
        CloseHandle(gateReached);
    }
    bool FileExists(const std::wstring& p) override { return Ask(p); }
    // Counted like a file question but never true, so a path is only ever a file or nothing.
    bool DirectoryExists(const std::wstring&) override {
        ++questions;
        return false;
    }
    // Every volume answers and this question is not counted, so no item is kept for an unreachable
    // volume.
    bool VolumeAnswers(const std::wstring&) override { return true; }

private:
    // Signals gateReached before blocking, so the test knows the worker is inside the check; the
    // 10-second limit stops a gate that is never opened from hanging the run.
    bool Ask(const std::wstring& p) {
        ++questions;
        if (!gate.empty() && p == gate) {
            SetEvent(gateReached);
            WaitForSingleObject(gateOpen, 10000);
        }
        return present.count(p) > 0;
    }
};

// Waits up to 5 seconds for the condition, then makes about 100 ms of further passes, so a result
// that should never come has its chance to arrive and fail the test.
void Pump(const std::function<bool()>& until) {
    vtest::PumpUntil(until, 5000);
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

// The five values are an absolute path, an http address, an https address, a relative path and a
// share path, in stored order.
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
    // The log and the default browser are left empty; only the launcher's folder and the scripted
    // files matter here.
    UncheckedRows read = ReadListRowsUnchecked(store, L"L", ctx);
    ASSERT_EQ(read.rows.size(), 5u);
    // Only the relative value was asked about (its file in the launcher's
    // folder, then whether it is a folder as stored).
    EXPECT_EQ(files.questions.load(), 2);
    // Row 3 is "rel" in stored order, its value resolved against the launcher's folder because
    // that file exists there.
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
    store.Commit([](rt::IniStore& ini) {
        ini.WriteString(L"L", L"b", L"C:\\new\\b.exe");
        ini.DeleteKey(L"L", L"c");
    });
    vtest::FakeLog log;
    // RemoveGoneItems compares each check's recorded value with the current one before deleting.
    std::vector<std::wstring> removed = RemoveGoneItems(
        store, L"L", {{L"a", L"C:\\gone\\a.exe"}, {L"b", L"C:\\gone\\b.exe"}, {L"c", L"C:\\gone\\c.exe"}}, &log);
    EXPECT_EQ(removed, std::vector<std::wstring>{L"a"});
    EXPECT_EQ(log.Lines(), std::vector<std::wstring>{L";以下文件不存在已删除|C:\\gone\\a.exe"});
    // A fresh IniStore reads the file from disk, proving the deletion was written and b's new
    // value survived.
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
    // The folder "P:\" plays no part, because both values are absolute.
    check.Start({{L"here", L"C:\\here.exe"}, {L"away", L"C:\\away.exe"}}, L"P:\\",
                [&](std::vector<ItemCheck> g) {
                    gone = Names(g);
                    thread = GetCurrentThreadId();
                    arrived = true;
                });
    // Pending holds from Start until the result has been handed to the callback.
    EXPECT_TRUE(check.Pending());
    Pump([&] { return arrived; });
    ASSERT_TRUE(arrived);
    EXPECT_EQ(gone, std::vector<std::wstring>{L"away"});
    // The result is handed over by the message pump on the test's own thread, not on the worker.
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
        // The first item's question blocks, so the worker is still busy with the first check when
        // it is replaced or dropped.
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
        // Opening the gate lets the first check's worker finish; its result must then be
        // discarded, not delivered.
        SetEvent(files.gateOpen);
        Pump([&] { return !check.Pending(); });
        EXPECT_EQ(firstResults, 0);
        EXPECT_EQ(secondResults, c.restart ? 1 : 0);
        EXPECT_FALSE(check.Pending());
    }
}

// A plain window whose paints count, and the questions asked by then.
struct PaintedWindow {
    // questionsAtFirstPaint stays -1 until the first WM_PAINT records the question count at that
    // moment.
    HWND hwnd = nullptr;
    int paints = 0;
    ScriptedFiles* files = nullptr;
    int questionsAtFirstPaint = -1;

    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        // GWLP_USERDATA is still zero for the messages sent during CreateWindowW, so those go to
        // DefWindowProcW.
        auto* self = reinterpret_cast<PaintedWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        if (m == WM_PAINT && self) {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint validate the update region; without them WM_PAINT would keep
            // coming.
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            if (self->paints++ == 0) self->questionsAtFirstPaint = self->files->questions.load();
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }

    explicit PaintedWindow(ScriptedFiles* f) : files(f) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"GoneCheckTestPainted";
        RegisterClassW(&wc);
        hwnd = CreateWindowW(L"GoneCheckTestPainted", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                             wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~PaintedWindow() { DestroyWindow(hwnd); }
};

TEST_F(GoneCheckTest, AfterPaintTheWorkerBeginsOnlyOnceThePendingPaintIsDone) {
    ScriptedFiles files;
    files.present = {L"C:\\here.exe"};
    PaintedWindow window(&files);
    GoneItemCheck check(&files);
    std::vector<std::wstring> gone;
    bool arrived = false;
    // The window shows (its first paint waits) as the check starts.
    ShowWindow(window.hwnd, SW_SHOWNOACTIVATE);
    check.StartAfterPaint({{L"here", L"C:\\here.exe"}, {L"away", L"C:\\away.exe"}}, L"P:\\",
                          [&](std::vector<ItemCheck> g) {
                              gone = Names(g);
                              arrived = true;
                          });
    EXPECT_TRUE(check.Pending());
    // Held means the check is waiting for the pending paint before handing its items to the
    // worker.
    EXPECT_TRUE(check.Held());
    // Without a pass over the messages the worker has nothing to do.
    Sleep(100);
    EXPECT_EQ(files.questions.load(), 0);
    Pump([&] { return arrived; });
    ASSERT_TRUE(arrived);
    EXPECT_EQ(gone, std::vector<std::wstring>{L"away"});
    ASSERT_GT(window.paints, 0);
    // The first paint happened before any file was asked about.
    EXPECT_EQ(window.questionsAtFirstPaint, 0);
    EXPECT_FALSE(check.Held());
    EXPECT_FALSE(check.Pending());
}

TEST_F(GoneCheckTest, AHeldCheckIsReplacedOrDroppedBeforeTheWorkerSeesIt) {
    enum class Then { StartAfterPaintAgain, Start, Drop, Destroy };
    struct Case {
        const char* what;
        Then then;
        // The number of times the second callback is expected to run.
        int secondResults;
    };
    for (const Case& c : {Case{"held again", Then::StartAfterPaintAgain, 1}, Case{"started at once", Then::Start, 1},
                          Case{"dropped", Then::Drop, 0}, Case{"destroyed", Then::Destroy, 0}}) {
        SCOPED_TRACE(c.what);
        ScriptedFiles files;
        int firstResults = 0, secondResults = 0;
        std::vector<std::wstring> secondGone;
        {
            // The inner scope lets the Destroy case end the check while it is still held.
            GoneItemCheck check(&files);
            check.StartAfterPaint({{L"first", L"C:\\first.exe"}}, L"P:\\",
                                  [&](std::vector<ItemCheck>) { ++firstResults; });
            auto second = [&](std::vector<ItemCheck> g) {
                secondGone = Names(g);
                ++secondResults;
            };
            switch (c.then) {
                case Then::StartAfterPaintAgain:
                    check.StartAfterPaint({{L"second", L"C:\\second.exe"}}, L"P:\\", second);
                    break;
                case Then::Start:
                    check.Start({{L"second", L"C:\\second.exe"}}, L"P:\\", second);
                    break;
                case Then::Drop:
                    check.Drop();
                    EXPECT_FALSE(check.Pending());
                    break;
                case Then::Destroy:
                    break;
            }
            // The Destroy case does not pump here, so the destructor runs before the paint the
            // check waits for.
            if (c.then != Then::Destroy) Pump([&] { return !check.Pending(); });
        }
        // Pumping after the check is gone gives any stray result a chance to arrive.
        Pump([] { return false; });
        EXPECT_EQ(firstResults, 0);
        EXPECT_EQ(secondResults, c.secondResults);
        if (c.secondResults) {
            EXPECT_EQ(secondGone, std::vector<std::wstring>{L"second"});
        }
        // The first check's item was never looked for.
        EXPECT_EQ(files.questions.load(), c.secondResults ? 2 : 0);
    }
}

TEST_F(GoneCheckTest, NoResultAfterTheCheckIsGone) {
    ScriptedFiles files;
    files.gate = L"C:\\slow.exe";
    int results = 0;
    {
        GoneItemCheck check(&files);
        check.Start({{L"slow", L"C:\\slow.exe"}}, L"P:\\", [&](std::vector<ItemCheck>) { ++results; });
        // The worker is inside the check before the scope ends.
        ASSERT_EQ(WaitForSingleObject(files.gateReached, 10000), WAIT_OBJECT_0);
        // The gate opens first, so the destructor's wait for the worker can end.
        SetEvent(files.gateOpen);
        // The destructor waits for the worker, whose result is then dropped.
    }
    Pump([] { return false; });
    EXPECT_EQ(results, 0);
}

}  // namespace
