#include "ui/dialogs.h"
#include "ui/menu.h"
#include "ui/tray.h"
#include "ui_fixture.h"

namespace {

using DialogsTest = UiTest;

TEST_F(DialogsTest, InputBoxGoesThroughTheSeam) {
    rt::ModalSeam::Push(IDOK, L"新名字");
    EXPECT_EQ(ui::InputBox(L"重命名", L"请输入名称:", L"旧名字"), L"新名字");
    EXPECT_EQ(ui::SeamDetail(), L"旧名字");
    rt::ModalSeam::Push(IDCANCEL, L"ignored");
    EXPECT_EQ(ui::InputBox(L"重命名", L"请输入名称:", L"旧名字"), L"旧名字");
    std::wstring v = L"x";
    rt::ModalSeam::Push(0);
    EXPECT_FALSE(ui::InputQuery(L"c", L"p", v));
    EXPECT_EQ(v, L"x");
    auto req = rt::ModalSeam::Requests();
    ASSERT_EQ(req.size(), 3u);
    EXPECT_EQ(req[0].kind, L"InputBox");
    EXPECT_EQ(req[0].caption, L"重命名");
    EXPECT_EQ(req[0].text, L"请输入名称:");
}

TEST_F(DialogsTest, FileDialogsGoThroughTheSeam) {
    ui::OpenDialog open;
    open.Filter = L"Skn  File|*.skn";
    open.InitialDir = L"C:\\Vantorel\\Skin\\";
    open.MultiSelect = true;
    rt::ModalSeam::Push(IDOK, L"C:\\a.skn\nC:\\b.skn");
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, L"C:\\a.skn");
    EXPECT_EQ(open.Files.size(), 2u);
    EXPECT_EQ(ui::SeamDetail(), L"Skn  File|*.skn");
    rt::ModalSeam::Push(0);
    EXPECT_FALSE(open.Execute());
    ui::SaveDialog save;
    rt::ModalSeam::Push(IDOK, L"C:\\out.ini");
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, L"C:\\out.ini");
    auto req = rt::ModalSeam::Requests();
    ASSERT_EQ(req.size(), 3u);
    EXPECT_EQ(req[0].kind, L"OpenDialog");
    EXPECT_EQ(req[0].text, L"C:\\Vantorel\\Skin\\");
    EXPECT_EQ(req[2].kind, L"SaveDialog");
}

TEST(FilterText, BarSeparatedPairsBecomeWin32Filters) {
    struct Case {
        const wchar_t* in;
        std::wstring out;
    } cases[] = {
        {L"Exe  File|*.exe", std::wstring(L"Exe  File\0*.exe\0\0", 17)},
        {L"图片|*.png;*.ico|All|*.*", std::wstring(L"图片\0*.png;*.ico\0All\0*.*\0\0", 24)},
        {L"", std::wstring(L"\0", 1)},
        {L"lonely", std::wstring(L"\0", 1)},
    };
    for (auto& c : cases) EXPECT_EQ(ui::FilterToWin32(c.in), c.out) << c.in;
}

TEST_F(DialogsTest, TrayIconEventsAndBalloons) {
    ui::TrayIcon tray;
    tray.SetHint(L"Kq-Vantorel");
    tray.SetVisible(true);
    int dbl = 0;
    tray.OnDblClick = [&](ui::TrayIcon&) { ++dbl; };
    SendMessageW(tray.Window(), ui::TrayIcon::CallbackMessage, 0, WM_LBUTTONDBLCLK);
    EXPECT_EQ(dbl, 1);
    tray.ShowBalloon(L"警告", L"悬浮窗加载失败.", ui::BalloonKind::Warning);
    EXPECT_EQ(tray.BalloonTitle(), L"警告");
    EXPECT_EQ(tray.LastBalloonKind(), ui::BalloonKind::Warning);
    // Explorer restarting: the icon is added again while visible.
    bool before = tray.Added();
    SendMessageW(tray.Window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(tray.Added(), before);
    tray.SetVisible(false);
    EXPECT_FALSE(tray.Added());
    SendMessageW(tray.Window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_FALSE(tray.Added());
}

}  // namespace
