#include <gtest/gtest.h>

#include <string>

#include "launcher/main_window.h"
#include "runtime/application.h"

extern "C" {
void __stdcall HideORShow_Form();
void __stdcall PopupTrayPM(int x, int y);
}

namespace {

constexpr UINT kCommand = 0x8064;

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize(L"test");
        ASSERT_TRUE(window_.Create());
        window_.FirstShow();
    }
    void Pump() { rt::Application::Instance().ProcessMessages(); }

    vr::MainWindow window_;
};

TEST_F(MainWindowTest, OtherProgramsFindItByItsClass) {
    EXPECT_EQ(FindWindowW(L"TForm_Vantorel", nullptr), window_.Handle());
    wchar_t caption[64] = {};
    GetWindowTextW(window_.Handle(), caption, 64);
    EXPECT_STREQ(caption, L"Kq-Vantorel");
    RECT r{};
    GetClientRect(window_.Handle(), &r);
    EXPECT_EQ(r.right - r.left, 570);
    EXPECT_EQ(r.bottom - r.top, 494);
    // The edit for the desktop watcher exists and is never shown.
    EXPECT_TRUE(IsWindow(window_.PathEdit()));
    EXPECT_FALSE(IsWindowVisible(window_.PathEdit()));
}

TEST_F(MainWindowTest, ShowCodeShowsAHiddenWindow) {
    window_.ToggleMainWindow();
    ASSERT_FALSE(IsWindowVisible(window_.Handle()));
    EXPECT_EQ(SendMessageW(window_.Handle(), kCommand, 0, 1), 0);
    EXPECT_TRUE(IsWindowVisible(window_.Handle()));
    EXPECT_TRUE(window_.WindowShown());
}

TEST_F(MainWindowTest, ShowCodeLeavesAShownWindowShown) {
    SendMessageW(window_.Handle(), kCommand, 0, 1);
    EXPECT_TRUE(IsWindowVisible(window_.Handle()));
    EXPECT_TRUE(window_.WindowShown());
}

TEST_F(MainWindowTest, NonZeroWParamOrUnknownCodeDoesNothing) {
    window_.ToggleMainWindow();
    SendMessageW(window_.Handle(), kCommand, 1, 1);
    SendMessageW(window_.Handle(), kCommand, 0, 2);
    SendMessageW(window_.Handle(), kCommand, 0, 7);
    EXPECT_FALSE(IsWindowVisible(window_.Handle()));
    EXPECT_FALSE(window_.WindowShown());
}

TEST_F(MainWindowTest, StubCodesAnswerWithoutEffect) {
    SetWindowTextW(window_.PathEdit(), L"C:\\Users\\Public\\Desktop\\New.lnk");
    for (LPARAM code : {3, 4, 5, 6}) EXPECT_EQ(SendMessageW(window_.Handle(), kCommand, 0, code), 0);
    EXPECT_TRUE(IsWindowVisible(window_.Handle()));
}

TEST_F(MainWindowTest, HideOrShowExportTogglesTheWindow) {
    HideORShow_Form();
    EXPECT_FALSE(IsWindowVisible(window_.Handle()));
    EXPECT_FALSE(window_.WindowShown());
    HideORShow_Form();
    EXPECT_TRUE(IsWindowVisible(window_.Handle()));
    EXPECT_TRUE(window_.WindowShown());
}

TEST_F(MainWindowTest, TrayMenuExportReturnsForAnyPoint) {
    PopupTrayPM(-100000, 100000);
    PopupTrayPM(0, 0);
    SUCCEED();
}

TEST(MainWindowExports, DoNothingBeforeTheWindowExists) {
    ASSERT_EQ(vr::g_MainWindow, nullptr);
    HideORShow_Form();
    PopupTrayPM(10, 10);
    EXPECT_EQ(FindWindowW(L"TForm_Vantorel", nullptr), nullptr);
}

}  // namespace
