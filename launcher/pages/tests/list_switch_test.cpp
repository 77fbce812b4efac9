// The list switch: sound on the worker, the rest on the UI thread, and only
// the last of several quick switches shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "pages/list_switch.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

using vr::pages::ListSwitch;

// Records the file handed to PlaySound together with the id of the calling thread, so the test can
// check that sound runs off the test's own thread.
struct SoundCall {
    std::wstring file;
    DWORD thread;
};

class ListSwitchTest : public testing::Test {
protected:
    void SetUp() override { rt::Application::Instance().Initialize(L"test"); }
    void PumpUntilShown(ListSwitch& s) {
        // Pumps in 5 ms steps while a switch is pending, giving up after 500 rounds (about 2.5 s),
        // so a switch that never finishes fails the checks instead of hanging the test.
        for (int i = 0; i < 500 && s.Pending(); ++i) {
            rt::Application::Instance().ProcessMessages();
            Sleep(5);
        }
        // Runs still on their way deliver nothing more.
        for (int i = 0; i < 20; ++i) {
            rt::Application::Instance().ProcessMessages();
            Sleep(5);
        }
    }
};

TEST_F(ListSwitchTest, QuickSwitchesShowOnlyTheLastList) {
    // The mutex guards sounds because PlaySound runs on worker threads; shown and shownThreads
    // need none, since OnSwitch is expected on the test's own thread.
    std::mutex lock;
    std::vector<SoundCall> sounds;
    std::vector<std::wstring> shown;
    std::vector<DWORD> shownThreads;
    {
        ListSwitch s;
        s.PlaySound = [&](const std::wstring& f) {
            std::lock_guard<std::mutex> l(lock);
            sounds.push_back({f, GetCurrentThreadId()});
        };
        s.OnSwitch = [&](const std::wstring& list) {
            shown.push_back(list);
            shownThreads.push_back(GetCurrentThreadId());
        };
        // All three starts come before any message is pumped, so they are pending together and
        // only the last, 丙, should reach OnSwitch.
        s.Start(L"甲", L"");
        s.Start(L"乙", L"");
        s.Start(L"丙", L"");
        EXPECT_TRUE(s.Pending());
        PumpUntilShown(s);
        EXPECT_FALSE(s.Pending());
    }
    EXPECT_EQ(shown, std::vector<std::wstring>{L"丙"});
    EXPECT_EQ(shownThreads, std::vector<DWORD>{GetCurrentThreadId()});
    // Every switch makes its sound call, on a worker thread.
    ASSERT_EQ(sounds.size(), 3u);
    for (const SoundCall& c : sounds) {
        EXPECT_EQ(c.file, L"");
        EXPECT_NE(c.thread, GetCurrentThreadId());
    }
}

TEST_F(ListSwitchTest, SoundFileOnlyWhenItExists) {
    std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-switch"));
    std::wstring wav = folder + L"a.wav";
    // Only the file's existence matters here, so a few bytes are enough.
    ASSERT_TRUE(rt::WriteFileAtomic(wav, "RIFF"));
    std::mutex lock;
    std::vector<std::wstring> sounds;
    std::vector<std::wstring> shown;
    {
        ListSwitch s;
        s.PlaySound = [&](const std::wstring& f) {
            std::lock_guard<std::mutex> l(lock);
            sounds.push_back(f);
        };
        s.OnSwitch = [&](const std::wstring& list) { shown.push_back(list); };
        s.Start(L"一", wav);
        PumpUntilShown(s);
        // This start comes after the first switch has been shown, so it does not supersede it; its
        // file is missing, so PlaySound is expected to get an empty name.
        s.Start(L"二", folder + L"missing.wav");
        PumpUntilShown(s);
    }
    // The temporary folder is removed before the checks, so a failing expectation still leaves no
    // folder behind.
    rt::RemoveTree(folder);
    EXPECT_EQ(sounds, (std::vector<std::wstring>{wav, L""}));
    // Switches one after the other each show.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"一", L"二"}));
}

}  // namespace
