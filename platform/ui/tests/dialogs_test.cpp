#include "ui/dialogs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dpi_fit.h"
#include "pixels.h"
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

// On a screen of any DPI the box grows with its font: the prompt, the edit
// line with its text and the buttons with their captions all keep room.
TEST_F(DialogsTest, TheInputBoxFitsItsTextAtEachDpi) {
    for (int dpi : testsupport::kTestDpis) {
        SCOPED_TRACE(dpi);
        testsupport::ScopedDpi scoped(dpi);
        ui::InputBoxForm f(L"重命名", L"输入一个新名称.", L"注册表编辑器");
        EXPECT_EQ(testsupport::DpiFitReport(f), "");
        EXPECT_GE(f.Value->Top(), f.Prompt->Top() + f.Prompt->Height());
        EXPECT_GE(f.Ok->Top(), f.Value->Top() + f.Value->Height());
        EXPECT_GE(f.Cancel->Left(), f.Ok->Left() + f.Ok->Width());
    }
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


// A warning balloon is read to its end: a balloon asked for while it shows
// ("添加完成" right after the warning of a held log) waits until the
// warning's time is up or it is clicked, then shows; the same text twice
// shows once. Without a warning on show, a balloon replaces the last one.
TEST_F(DialogsTest, AWarningBalloonIsNotReplacedByTheNextBalloon) {
    ui::TrayIcon tray;
    tray.SetVisible(true);
    tray.ShowBalloon(L"提示", L"备份成功", ui::BalloonKind::Info);
    tray.ShowBalloon(L"警告", L"日志稍后写入.", ui::BalloonKind::Warning);
    EXPECT_EQ(tray.ShownBalloonText(), L"日志稍后写入.");
    tray.ShowBalloon(L"添加完成", L"您可以继续添加.", ui::BalloonKind::Info);
    tray.ShowBalloon(L"警告", L"日志稍后写入.", ui::BalloonKind::Warning);
    tray.ShowBalloon(L"警告", L"悬浮窗加载失败.", ui::BalloonKind::Warning);
    HWND balloon = tray.BalloonWindow();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(IsWindowVisible(balloon));
    EXPECT_EQ(tray.ShownBalloonText(), L"日志稍后写入.");
    EXPECT_EQ(tray.BalloonText(), L"悬浮窗加载失败.");  // the last asked for

    SendMessageW(balloon, WM_TIMER, ui::TrayIcon::kBalloonTimerId, 0);  // its time is up
    EXPECT_TRUE(IsWindowVisible(balloon));
    EXPECT_EQ(tray.ShownBalloonText(), L"您可以继续添加.");
    // An information balloon gives way as before; the waiting warning follows.
    SendMessageW(balloon, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(tray.ShownBalloonText(), L"悬浮窗加载失败.");
    SendMessageW(balloon, WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(IsWindowVisible(balloon));

    tray.ShowBalloon(L"提示", L"一", ui::BalloonKind::Info);
    tray.ShowBalloon(L"提示", L"二", ui::BalloonKind::Info);
    EXPECT_EQ(tray.ShownBalloonText(), L"二");
    SendMessageW(balloon, WM_TIMER, ui::TrayIcon::kBalloonTimerId, 0);
    EXPECT_FALSE(IsWindowVisible(balloon));
}

// A balloon of the tray icon shows at the bottom right of the work area,
// where the notification area is, clear of a window at the top left, and
// its text is whole: a clean margin is left inside its right and bottom
// edges.
TEST_F(DialogsTest, BalloonShowsWholeInTheWorkAreasCornerClearOfTheWindow) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ui::Form form(L"TForm_UiTestBalloon");
    form.SetBounds(work.left, work.top, 570, 494);
    form.Show();
    ui::TrayIcon tray;
    tray.SetVisible(true);
    tray.ShowBalloon(L"添加完成", L"您可以继续添加.", ui::BalloonKind::Info);
    Pump();
    struct Find {
        HWND found = nullptr;
    } f;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) CALLBACK -> BOOL {
            wchar_t text[32] = {};
            GetWindowTextW(h, text, 32);
            if (IsWindowVisible(h) && std::wstring(text) == L"添加完成") {
                reinterpret_cast<Find*>(l)->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&f));
    ASSERT_NE(f.found, nullptr) << "no balloon shown";
    RECT b{}, w{}, overlap{};
    GetWindowRect(f.found, &b);
    GetWindowRect(form.Handle(), &w);
    EXPECT_FALSE(IntersectRect(&overlap, &b, &w)) << "the balloon covers the window";
    EXPECT_GE(b.left, work.left);
    EXPECT_LE(b.right, work.right);
    EXPECT_LE(b.bottom, work.bottom);
    EXPECT_GE(b.right, work.right - 40);
    EXPECT_GE(b.bottom, work.bottom - 40);

    const int width = b.right - b.left, height = b.bottom - b.top;
    const std::vector<DWORD> px = vtest::DrawnPixels(width, height, [&](HDC mem) { PrintWindow(f.found, mem, 0); });
    ASSERT_EQ(px.size(), static_cast<size_t>(width * height));
    // The ground is the colour just inside the frame; ink is what differs.
    const DWORD ground = px[3 * width + 3] & 0xFFFFFF;
    int inkRight = -1, inkBottom = -1, inkLeft = width;
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width - 2; ++x)
            if ((px[y * width + x] & 0xFFFFFF) != ground) {
                inkRight = std::max(inkRight, x);
                inkLeft = std::min(inkLeft, x);
                inkBottom = std::max(inkBottom, y);
            }
    // Its frame is drawn whole: each side's middle shows the left side's colour.
    const DWORD frame = px[height / 2 * width] & 0xFFFFFF;
    struct Side {
        const char* name;
        int x, y;
    } sides[] = {{"top", width / 2, 0}, {"right", width - 1, height / 2}, {"bottom", width / 2, height - 1}};
    for (const Side& s : sides) EXPECT_EQ(px[s.y * width + s.x] & 0xFFFFFF, frame) << s.name << " side of the frame";
    EXPECT_NE(frame, ground) << "no frame";
    ASSERT_GE(inkRight, 0) << "nothing drawn in the balloon";
    EXPECT_LE(inkRight, width - 6) << "the text reaches the right edge";
    EXPECT_LE(inkBottom, height - 6) << "the text reaches the bottom edge";
    EXPECT_GE(inkRight - inkLeft, 60) << "too little drawn for the title and text";
}

}  // namespace
