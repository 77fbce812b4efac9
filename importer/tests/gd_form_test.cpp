// The importer's window driven by messages: its look, an import by the
// button, and a close while the search runs. Boxes go through the modal
// seam and the launcher's start through the shell seam.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "dpi_fit.h"
#include "gd_fixture.h"
#include "gd_form.h"
#include "runtime/application.h"
#include "runtime/modal_seam.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"

namespace {

using gdtest::Fixture;
using gdtest::FixtureFolders;

class FormTest : public testing::Test {
protected:
    // COM is set up once for the whole suite and released after its last test, so every test, and
    // the shortcuts each one writes, runs on a thread with COM initialised.
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }

    // The folder map and the install files are in place before the form is built, because the form
    // receives the folder map and the program path at construction; id 36 points at the targets
    // folder so that the special-folder search has a folder to find.
    void SetUp() override {
        ui::InitUi();
        rt::Application::Instance().Initialize();
        // Exceptions the application catches are collected here instead of being shown, and
        // TearDown fails the test if any were caught.
        rt::Application::Instance().OnException = [this](const std::wstring& m) { errors.push_back(m); };
        // The seams are armed before the form exists, so the summary box and the launcher start
        // are recorded in the seams rather than shown or run.
        rt::ModalSeam::Arm();
        rt::ShellSeam::Arm();
        folders.paths[gd::kDesktopDirectory] = rt::ExcludeTrailingBackslash(fx.desktop);
        folders.paths[gd::kFavorites] = rt::ExcludeTrailingBackslash(fx.favorites);
        folders.paths[36] = rt::ExcludeTrailingBackslash(fx.targets);
        fx.MakeInstallFiles();
        form = std::make_unique<gd::TForm_GD>(folders, rt::ToAnsi(fx.program));
        form->TerminateOnClose = false;  // the test's own loop goes on
        form->Show();
    }
    void TearDown() override {
        // The form goes first and the seams after it. The pending messages are then processed, so
        // an exception raised by a message still in the queue lands in errors before the check.
        form.reset();
        rt::ModalSeam::Disarm();
        rt::ShellSeam::Disarm();
        rt::Application::Instance().ProcessMessages();
        // Only the first error is printed; the ternary keeps front() from being called on an empty
        // vector.
        EXPECT_TRUE(errors.empty()) << rt::ToUtf8(errors.empty() ? L"" : errors.front());
    }
    // BM_CLICK is sent rather than posted, so the button's whole handler has run by the time Click
    // returns, including the import and its box.
    void Click(ui::Button* b) { SendMessageW(b->Handle(), BM_CLICK, 0, 0); }
    // Returns the seam's record by value, so each call reads the current list of requested boxes.
    std::vector<rt::ModalRequest> Boxes() { return rt::ModalSeam::Requests(); }

    Fixture fx;
    FixtureFolders folders;
    std::unique_ptr<gd::TForm_GD> form;
    std::vector<std::wstring> errors;
};

TEST_F(FormTest, TheWindowAsItOpens) {
    wchar_t cls[64] = {}, caption[64] = {};
    GetClassNameW(form->Handle(), cls, 64);
    GetWindowTextW(form->Handle(), caption, 64);
    EXPECT_STREQ(cls, L"TForm_GD");
    EXPECT_STREQ(caption, L"Kq-Vantorel     一键导入");
    RECT r;
    GetClientRect(form->Handle(), &r);
    // At the test machine's 96 DPI the client area is 496 by 399 pixels; the next test scales
    // these same numbers.
    EXPECT_EQ(r.right, 496);
    EXPECT_EQ(r.bottom, 399);
    LONG_PTR style = GetWindowLongPtrW(form->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    for (ui::CheckBox* b : {form->CheckBox1, form->CheckBox2, form->CheckBox3}) EXPECT_TRUE(b->Checked());
    EXPECT_EQ(form->CheckBox1->Text(), L"桌面快捷方式");
    EXPECT_EQ(form->CheckBox2->Text(), L"收藏夹");
    EXPECT_EQ(form->CheckBox3->Text(), L"系统目录");
    EXPECT_EQ(form->Button_Start->Text(), L"一键导入");
    EXPECT_EQ(form->Button_Stop->Text(), L"停止");
    EXPECT_TRUE(form->Button_Start->Enabled());
    EXPECT_FALSE(form->Button_Stop->Enabled());
    EXPECT_EQ(form->Panel->Height(), 38);
    EXPECT_EQ(form->ListView->ColumnCount(), 4);
    int widths[] = {120, 260, 100, 180};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form->ListView->ColumnWidth(i), widths[i]);
    // The list's small image list must be set, because the rows take their icons from the system
    // image list.
    EXPECT_NE(SendMessageW(form->ListView->Handle(), LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0)
        << "no system image list";
}

// Laid out in 96-DPI pixels, the window grows with the screen: at 120 and
// 144 DPI every control stays inside its parent and every caption fits.
TEST_F(FormTest, EveryControlAndCaptionFitsAt96And120And144Dpi) {
    // Each DPI gets a fresh form, laid out while the scope is active. At 120 DPI, MulDiv(496, 120,
    // 96) gives 620 and MulDiv(399, 120, 96) rounds 498.75 up to 499. At 144 DPI the width is 744
    // and column 1 is 390.
    for (int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        testsupport::ScopedDpi scoped(dpi);
        gd::TForm_GD f(folders, rt::ToAnsi(fx.program));
        // An empty report means that no control crosses its parent's edge and no caption is cut.
        EXPECT_EQ(testsupport::DpiFitReport(f), "");
        const RECT client = f.ClientRect();
        EXPECT_EQ(client.right, MulDiv(496, dpi, 96));
        EXPECT_EQ(client.bottom, MulDiv(399, dpi, 96));
        EXPECT_EQ(f.ListView->ColumnWidth(1), MulDiv(260, dpi, 96));
    }
}

TEST_F(FormTest, ImportButtonFillsTheListAndSumsUpThenCloseStartsTheLauncher) {
    fx.Shortcut(fx.desktop + L"记事本.lnk", fx.Target(L"编辑器.exe"), L"-n");
    fx.Favourite(fx.favorites + L"新闻.url", L"http://news.example/");
    Click(form->Button_Start);

    // The assertion stops the test here, so Boxes()[0] below is never read from an empty list.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, L"信息");
    EXPECT_NE(Boxes()[0].text.find(L"共添加文件: 1 个."), std::wstring::npos) << Boxes()[0].text;
    // Four rows: the shortcut at row 0 and the favourite at row 1, then the two special folders
    // mapped in SetUp. The summary counts only the shortcut as a file.
    ASSERT_EQ(form->ListView->Count(), 4);
    EXPECT_EQ(form->ListView->Row(0).caption, L"记事本");
    EXPECT_EQ(form->ListView->SubItem(0, 1), fx.targets + L"编辑器.exe");
    EXPECT_EQ(form->ListView->SubItem(0, 2), L"-n");
    // A non-negative image index means an icon was found for the row in the system image list.
    EXPECT_GE(form->ListView->Row(0).image, 0);
    // The special folders in their order: the Windows folder, the favourites.
    EXPECT_EQ(form->ListView->Row(2).caption, L"目标");
    EXPECT_EQ(form->ListView->Row(3).caption, L"收藏夹");
    EXPECT_TRUE(form->Button_Start->Enabled());
    EXPECT_FALSE(form->Button_Stop->Enabled());

    // The close is sent synchronously. By the time SendMessageW returns, the window is hidden, the
    // importer has let go of Lists.ini, and the launcher start has been recorded.
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(form->Importer->HasListsIni());
    auto calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, L"open");
    EXPECT_EQ(calls[0].file, fx.program + L"Kq-Vantorel.exe");
    EXPECT_EQ(calls[0].parameters, L"");
    EXPECT_EQ(calls[0].directory, L"");
    EXPECT_EQ(calls[0].show, SW_SHOW);
}

// Five shortcuts, so a row count under five shows that the search ended early.
TEST_F(FormTest, CloseDuringTheSearchWaitsForTheImportToUnwind) {
    for (const wchar_t* n : {L"一", L"二", L"三", L"四", L"五"})
        fx.Shortcut(fx.desktop + n + L".lnk", fx.Target(std::wstring(n) + L".exe"));
    fx.Favourite(fx.favorites + L"新闻.url", L"http://news.example/");
    // The close arrives while the search lets the window handle messages.
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    // The posted close waits in the queue until the search pumps messages during the click's
    // import.
    Click(form->Button_Start);

    // Right after Click returns, the close has been held back: no box, no launcher start, and the
    // window is still visible.
    EXPECT_TRUE(Boxes().empty()) << "a closing window shows no summary";
    EXPECT_LT(form->ListView->Count(), 5);
    EXPECT_TRUE(rt::ShellSeam::Calls().empty()) << "closed before the import unwound";
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    // The close comes back once the import has unwound.
    rt::Application::Instance().ProcessMessages();
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(form->Importer->HasListsIni());
    EXPECT_EQ(rt::ShellSeam::Calls().size(), 1u);
    // No Web section: the favourites were never reached before the close stopped the search.
    EXPECT_FALSE(fx.Lists().SectionExists(L"Web"));
}

}  // namespace
