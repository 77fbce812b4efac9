// The About box: its parts and lines, the library's part added once per
// run, closing and dragging. Shown through the modal seam, never for real.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dpi_fit.h"
#include "kq_stdctrls.h"
#include "launcher/floating/about_form.h"
#include "runtime/modal_seam.h"
#include "runtime/shell_seam.h"
#include "skin/icons.h"

namespace vr {
namespace {

using Lines = std::vector<std::wstring>;

// Empty text adds no library line; \r\n, \n and \r each end a line; a break at the end adds no
// line, while an empty line between two lines is kept.
TEST(AboutExtraLines, HeadingLibraryTextAndGroupLine) {
    const std::wstring group = std::wstring(L" 软件讨论QQ群: ") + AboutInfo::kQqGroup;
    struct Case {
        std::wstring about;
        Lines want;
    };
    const Case cases[] = {
        {L"", {L"", L" 关于悬浮窗↓", L"", group}},
        {L"Kq 悬浮窗", {L"", L" 关于悬浮窗↓", L"Kq 悬浮窗", L"", group}},
        {L"一\r\n二\n三\r四", {L"", L" 关于悬浮窗↓", L"一", L"二", L"三", L"四", L"", group}},
        {L"一\r\n", {L"", L" 关于悬浮窗↓", L"一", L"", group}},
        {L"一\r\n\r\n二", {L"", L" 关于悬浮窗↓", L"一", L"", L"二", L"", group}},
    };
    for (const Case& c : cases) {
        // The text's length tells the cases apart in a failure message.
        SCOPED_TRACE(testing::Message() << c.about.size());
        EXPECT_EQ(AboutExtraLines(c.about), c.want);
    }
}

class AboutFormTest : public ::testing::Test {
protected:
    // Once armed, each ShowModal takes its result from the seam's queue, filled by Push, instead
    // of running a modal loop.
    void SetUp() override { rt::ModalSeam::Arm(); }
    void TearDown() override {
        rt::ModalSeam::Disarm();
        // Tests that delete the form themselves leave form_ null here, and deleting null does
        // nothing.
        delete form_;
    }
    TForm_About& Make(std::wstring about) {
        // The source counts its calls in asked_, so tests see when and how often the box asks for
        // the library's text.
        form_ = new TForm_About([this, about] {
            ++asked_;
            return about;
        });
        return *form_;
    }
    // Made with the fixture before any form and destroyed only after TearDown has deleted the
    // form.
    skin::GdiplusSession gdiplus_;
    TForm_About* form_ = nullptr;
    int asked_ = 0;
};

TEST_F(AboutFormTest, BorderlessBoxTheSizeOfItsPictureWithTheProgramLines) {
    TForm_About& f = Make(L"");
    ASSERT_TRUE(f.Handle());
    EXPECT_FALSE(GetWindowLongPtrW(f.Handle(), GWL_STYLE) & WS_CAPTION);
    // 322 by 275 are TForm_About::kWidth and kHeight.
    EXPECT_EQ(f.ClientWidth(), 322);
    EXPECT_EQ(f.ClientHeight(), 275);
    EXPECT_EQ(f.IMG_Form->Width(), 322);
    EXPECT_EQ(f.IMG_Form->Height(), 275);
    EXPECT_FALSE(f.IMG_Form->Empty());
    EXPECT_EQ(f.Image->Width(), 128);
    EXPECT_EQ(f.Image->Height(), 128);
    EXPECT_FALSE(f.Image->Empty());
    EXPECT_LT(f.Image->Left() + 128, f.AboutMemo->Left());  // picture at the left
    EXPECT_EQ(f.CLOSE_IMG->Width(), 14);
    EXPECT_EQ(f.CLOSE_IMG->Height(), 15);
    EXPECT_GT(f.CLOSE_IMG->Left(), 322 / 2);  // top right
    EXPECT_LT(f.CLOSE_IMG->Top(), 30);
    EXPECT_EQ(f.CLOSE_IMG->Cursor(), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(f.AboutMemo->Width(), 183);
    EXPECT_EQ(f.AboutMemo->Height(), 246);
    EXPECT_LE(f.AboutMemo->Left() + 183, 322);

    // The first two design lines and the last are pinned; the maker's lines are only searched for,
    // since their values come from AboutInfo.
    const Lines lines = f.AboutMemo->Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), L" 软件: Kq-Vantorel");
    EXPECT_EQ(lines[1], L" 版本: 2.0.019");
    EXPECT_EQ(lines.back(), L" 发布日期: 2011.11.2");
    const std::wstring all = [&] {
        std::wstring s;
        for (const auto& l : lines) s += l + L"\n";
        return s;
    }();
    EXPECT_NE(all.find(AboutInfo::kMaker), std::wstring::npos);
    EXPECT_NE(all.find(AboutInfo::kPhone), std::wstring::npos);
    EXPECT_NE(all.find(AboutInfo::kMail), std::wstring::npos);
    // The site's line is matched with its newline, so nothing may follow the address on that line.
    EXPECT_NE(all.find(L" 网站: www.vantorel.com\n"), std::wstring::npos);
}

TEST_F(AboutFormTest, LibraryPartIsAddedOnceHoweverOftenTheBoxShows) {
    TForm_About& f = Make(L"Kq 悬浮窗 1.0");
    const Lines design = f.AboutMemo->Lines();
    // The library's text is fetched late: building the box must not call the source.
    EXPECT_EQ(asked_, 0);  // not before the first showing
    // One queued result for each of the two showings.
    rt::ModalSeam::Push(IDCANCEL);
    rt::ModalSeam::Push(IDCANCEL);
    f.ShowModal();
    f.ShowModal();
    // Two showings ask once, and the memo holds the design lines followed by exactly one set of
    // AboutExtraLines.
    EXPECT_EQ(asked_, 1);
    Lines want = design;
    for (const auto& l : AboutExtraLines(L"Kq 悬浮窗 1.0")) want.push_back(l);
    EXPECT_EQ(f.AboutMemo->Lines(), want);
}

TEST_F(AboutFormTest, WithoutALibraryTheHeadingIsFollowedByAnEmptyLine) {
    TForm_About& f = Make(L"");
    const size_t designCount = f.AboutMemo->Lines().size();
    rt::ModalSeam::Push(IDCANCEL);
    f.ShowModal();
    const Lines lines = f.AboutMemo->Lines();
    // Empty library text gives four extra lines: a blank, the heading, the blank after the
    // library's text and the group line.
    ASSERT_EQ(lines.size(), designCount + 4);
    EXPECT_EQ(lines[designCount + 1], L" 关于悬浮窗↓");
    EXPECT_EQ(lines[designCount + 2], L"");
    // rfind from position 0 checks that the line starts with the group prefix, whatever the
    // group's number.
    EXPECT_EQ(lines[designCount + 3].rfind(L" 软件讨论QQ群: ", 0), 0u);
}

TEST_F(AboutFormTest, CloseMarkClosesTheBox) {
    TForm_About& f = Make(L"");
    f.Show();
    ASSERT_TRUE(IsWindowVisible(f.Handle()));
    f.CLOSE_IMG->Click();
    EXPECT_FALSE(IsWindowVisible(f.Handle()));
    // The close mark hides the box and leaves IDCANCEL as its modal result.
    EXPECT_EQ(f.ModalResult(), IDCANCEL);
}

TEST_F(AboutFormTest, DragRunsTheMoveTranslucentAndEndsOpaque) {
    TForm_About& f = Make(L"");
    f.Show();
    // Both the background and the program picture must start a drag; one form serves both rounds.
    for (ui::Image* part : {f.IMG_Form, f.Image}) {
        SCOPED_TRACE(std::string(part->Name.begin(), part->Name.end()));
        int moves = 0;
        bool layeredDuringMove = false;
        BYTE alphaDuringMove = 0;
        // The replacement records the window's extended style and alpha while the move runs, so
        // the test sees the box's state during the drag.
        f.MoveCommand = [&](HWND hwnd) {
            ++moves;
            EXPECT_EQ(hwnd, f.Handle());
            layeredDuringMove = (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
            DWORD flags = 0;
            GetLayeredWindowAttributes(hwnd, nullptr, &alphaDuringMove, &flags);
        };
        ASSERT_TRUE(part->OnMouseDown);
        // A right-button press drags as well.
        part->OnMouseDown(*part, ui::MouseButton::Right, 0, 3, 3);
        EXPECT_EQ(moves, 1);
        EXPECT_TRUE(layeredDuringMove);
        EXPECT_EQ(alphaDuringMove, TForm_About::kDragAlpha);
        // After MoveCommand returns, the layered style is gone again.
        EXPECT_FALSE(GetWindowLongPtrW(f.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    }
    EXPECT_FALSE(f.CLOSE_IMG->OnMouseDown);  // the close mark does not drag
}

// A left click on the middle of a link, as the memo under it receives it.
void ClickOn(ui::MemoPanel& memo, const ui::Control& link) {
    // The point is in the memo's client coordinates, where its child links lie; MAKELPARAM puts x
    // in the low word and y in the high.
    const LPARAM at = MAKELPARAM(link.Left() + link.Width() / 2, link.Top() + link.Height() / 2);
    // The move comes first so the pointer is over the link, as in a real click, and the hand
    // cursor can be checked afterwards.
    SendMessageW(memo.Handle(), WM_MOUSEMOVE, 0, at);
    SendMessageW(memo.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(memo.Handle(), WM_LBUTTONUP, 0, at);
}

TEST_F(AboutFormTest, MailAndSiteAreLinksThatOpenTheirTargets) {
    rt::ShellSeam::Arm();
    TForm_About& f = Make(L"Kq 悬浮窗 1.0\r\n拖动移动");
    rt::ModalSeam::Push(IDCANCEL);
    f.ShowModal();  // the library's lines are added below; the links stay on theirs
    f.Show();
    struct Case {
        TkqLabelLink* link;
        std::wstring text, target;
    };
    const Case cases[] = {
        {f.MailLink, AboutInfo::kMail, std::wstring(L"mailto:") + AboutInfo::kMail},
        {f.SiteLink, L"www.vantorel.com", AboutInfo::WebSite()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.size());
        ASSERT_NE(c.link, nullptr);
        EXPECT_EQ(c.link->Text(), c.text);
        EXPECT_TRUE(c.link->Visible());
        EXPECT_EQ(c.link->Parent(), f.AboutMemo);
        rt::ShellSeam::Disarm();
        // Disarming and arming again clears the recorded shell calls, so each case sees only its
        // own click.
        rt::ShellSeam::Arm();
        ClickOn(*f.AboutMemo, *c.link);
        const auto calls = rt::ShellSeam::Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].verb, L"open");
        // The mail link opens a mailto: target; the site link opens AboutInfo::WebSite(), not the
        // text it shows.
        EXPECT_EQ(calls[0].file, c.target);
        EXPECT_EQ(c.link->Cursor(), LoadCursorW(nullptr, IDC_HAND));  // while the mouse is over it
    }
    // The two links sit on different lines, inside the memo.
    EXPECT_GE(f.SiteLink->Top(), f.MailLink->Top() + f.MailLink->Height());
    for (TkqLabelLink* link : {f.MailLink, f.SiteLink}) {
        EXPECT_GT(link->Left(), 0);
        EXPECT_LE(link->Left() + link->Width(), f.AboutMemo->Width());
    }
    // A click beside the links opens nothing.
    rt::ShellSeam::Disarm();
    rt::ShellSeam::Arm();
    // Four pixels left of the mail link lies memo text, not a link.
    const LPARAM beside = MAKELPARAM(f.MailLink->Left() - 4, f.MailLink->Top() + f.MailLink->Height() / 2);
    SendMessageW(f.AboutMemo->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, beside);
    SendMessageW(f.AboutMemo->Handle(), WM_LBUTTONUP, 0, beside);
    EXPECT_TRUE(rt::ShellSeam::Calls().empty());
    rt::ShellSeam::Disarm();
}

// On a screen of any DPI the box grows with its fonts: all its lines show
// inside the memo, the mail address and the web site stay whole links on
// lines of their own, and nothing lies past the box.
TEST_F(AboutFormTest, EverythingFitsAtEachDpi) {
    for (int dpi : testsupport::kTestDpis) {
        SCOPED_TRACE(dpi);
        // Each box is made under the scoped DPI, so it is built for that DPI from the start.
        testsupport::ScopedDpi scoped(dpi);
        TForm_About& f = Make(L" Kq 悬浮窗 1.0\r\n 拖动移动, 双击显示主窗口, 右键菜单可隐藏.");
        rt::ModalSeam::Push(IDCANCEL);
        f.ShowModal();
        // An empty report means nothing overflows or lies past the box.
        EXPECT_EQ(testsupport::DpiFitReport(f), "");
        const Lines lines = f.AboutMemo->Lines();
        const int lineHeight = testsupport::LineHeight(f.AboutMemo->TextFont());
        for (TkqLabelLink* link : {f.MailLink, f.SiteLink}) {
            // Finds the memo line that ends with the link's text.
            const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::wstring& l) {
                return l.size() >= link->Text().size() && l.compare(l.size() - link->Text().size(), std::wstring::npos,
                                                                    link->Text()) == 0;
            });
            ASSERT_NE(at, lines.end()) << rt::ToUtf8(link->Text());
            const size_t i = static_cast<size_t>(at - lines.begin());
            // A line that wrapped would put the next line two line heights lower, so a gap of
            // exactly one line height shows it did not wrap.
            EXPECT_EQ(f.AboutMemo->TextPosition(i + 1, 0).y - f.AboutMemo->TextPosition(i, 0).y, lineHeight)
                << rt::ToUtf8(link->Text()) << " wraps";
        }
        // form_ is nulled so TearDown does not delete this box a second time.
        delete form_;
        form_ = nullptr;
    }
}

}  // namespace
}  // namespace vr
