/*
 * Checks ActivateInstance and ActivateWindow against a real window of a class registered by the
 * test. The window procedure records each message 0x8064 it receives, with its two parameters and
 * whether the window was visible at that moment. Because visibility is recorded at the moment of
 * arrival, the first test can tell that the minimized window was restored before the code was
 * sent. The second test checks that a hidden window is shown and that nothing is sent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "launcher/vr_startup.h"

namespace {

struct Received {
    WPARAM wParam;
    LPARAM lParam;
    bool visibleThen;
};
// Shared by the window procedure and the tests; SetUp empties it after the window is created, so
// each test sees only its own messages.
std::vector<Received> g_received;

LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == 0x8064) {
        // Visibility is sampled inside the handler, so true means the window was already restored
        // when the code arrived.
        g_received.push_back({w, l, IsWindowVisible(h) != FALSE});
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

class ActivateInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VantorelActivateTest";
        RegisterClassW(&wc);
        // The window is created without WS_VISIBLE, so every test starts with a hidden window;
        // ShowsAHiddenWindow relies on this.
        window_ = CreateWindowExW(0, L"VantorelActivateTest", L"running", WS_OVERLAPPEDWINDOW, 10, 10,
                                  300, 200, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
        g_received.clear();
    }
    void TearDown() override { DestroyWindow(window_); }
    HWND window_ = nullptr;
};

TEST_F(ActivateInstanceTest, RestoresTheWindowThenSendsTheCode) {
    ShowWindow(window_, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(window_));
    vr::ActivateInstance(window_, 0, 1);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].wParam, 0u);
    EXPECT_EQ(g_received[0].lParam, 1);
    EXPECT_TRUE(g_received[0].visibleThen);
    EXPECT_FALSE(IsIconic(window_));
}

TEST_F(ActivateInstanceTest, ShowsAHiddenWindow) {
    ASSERT_FALSE(IsWindowVisible(window_));
    EXPECT_TRUE(vr::ActivateWindow(window_));
    EXPECT_TRUE(IsWindowVisible(window_));
    EXPECT_TRUE(g_received.empty());
}

}  // namespace
