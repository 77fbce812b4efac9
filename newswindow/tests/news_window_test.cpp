// The news window in-process against a local server: download, news,
// placement, links, hover, dragging, closing.
#include "local_server.h"  // winsock2.h before windows.h
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "dpi_fit.h"
#include "news_fixture.h"
#include "newswindow/news_download.h"
#include "newswindow/news_window.h"
#include "pump.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "temp_folder.h"

namespace {

using namespace newstest;
using news::TForm_Brivel;

// The server path the window downloads its news from; a test that puts nothing there gets a failed
// download, which Run(nullptr) uses.
const std::string kNewsPath = "//uploads/VR/VRXINFO.txt";

// Pumps messages until done returns true or ms milliseconds pass, 30 seconds by default, and
// reports whether done became true.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 30000) { return vtest::PumpUntil(done, ms); }

// Each test gets its own local server, temporary folder and form; a test that builds several forms
// deletes each itself and leaves form_ null so TearDown skips it.
class NewsWindow : public testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize();
        // Armed before any form exists, so every link a form opens shows up in ShellSeam::Calls.
        rt::ShellSeam::Arm();
        ASSERT_TRUE(server_.Start());
    }
    void TearDown() override {
        if (form_) {
            // The form is deleted only once its download thread reports nothing running.
            PumpUntil([&] { return form_->kqThread->RunningCount() == 0; });
            delete form_;
        }
        rt::ShellSeam::Disarm();
        server_.Stop();
    }
    // Shows the window and waits until its download has ended.
    void Run(const std::string* news) {
        // A null news puts nothing on the server, so the download fails.
        if (news) server_.Put(kNewsPath, *news);
        form_ = new TForm_Brivel({server_.Url(L""), folder_, [this] { ++ended_; }});
        form_->Show();
        // The timer is enabled after a download ends, failed or not, so it marks that the form has
        // taken the result; the time limit turns a hang into a failed assertion.
        ASSERT_TRUE(PumpUntil([&] { return form_->kqThread->RunningCount() == 0 && form_->Timer->Enabled(); }));
        ProcessAll();
    }
    void ProcessAll() {
        // A fixed five rounds, not a wait on any condition; messages posted while others are
        // handled get the later rounds.
        for (int i = 0; i < 5; ++i) rt::Application::Instance().ProcessMessages();
    }
    bool InView() const {
        // Compares the bottom with the work area's height, the measure the window is placed by.
        // With an area from 0 to 1040, a shown window ends at 1035, and a hidden one starts at
        // 1040 plus its width, always beyond.
        RECT area = news::WorkArea(), r;
        GetWindowRect(form_->Handle(), &r);
        return r.bottom <= area.bottom - area.top;
    }
    std::vector<std::wstring> LabelTexts() const {
        std::vector<std::wstring> t;
        // Texts in LAB_Text order, empty ones included, so a comparison also shows which labels
        // stayed blank.
        for (auto* l : form_->LAB_Text) t.push_back(l->Text());
        return t;
    }
    std::vector<std::wstring> OpenedLinks() const {
        std::vector<std::wstring> out;
        for (const auto& c : rt::ShellSeam::Calls()) out.push_back(c.file);
        return out;
    }

    nettest::LocalServer server_;
    // temp_ is declared before folder_, so the folder exists when folder_ copies its path;
    // swapping these members would read an unbuilt object.
    vtest::TempFolder temp_{L"newswin"};
    const std::wstring folder_ = temp_.path;
    TForm_Brivel* form_ = nullptr;
    // Counts calls of the end callback each form is given; a window that ends the program once
    // leaves it at 1.
    int ended_ = 0;
};

TEST_F(NewsWindow, ComesIntoViewAtTheBottomRightWithTheNews) {
    std::string sample = SampleNews();
    ASSERT_FALSE(sample.empty());
    server_.Put(kNewsPath, sample);
    // Built but not yet shown, so styles, region and pictures are checked before any download
    // starts.
    form_ = new TForm_Brivel({server_.Url(L""), folder_, [this] { ++ended_; }});
    HWND h = form_->Handle();
    RECT area = news::WorkArea();

    // A borderless, topmost, semi-transparent tool window with rounded corners.
    EXPECT_EQ(GetWindowLongPtrW(h, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_APPWINDOW),
              WS_EX_TOOLWINDOW | WS_EX_LAYERED);
    // The mask above includes WS_EX_APPWINDOW, so that equality also proves it is not set; topmost
    // is tested on its own.
    EXPECT_TRUE(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongPtrW(h, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(h, nullptr, &alpha, &flags));
    // 188 of 255 is the constant alpha for the whole window, as LWA_ALPHA confirms.
    EXPECT_EQ(alpha, 188);
    EXPECT_TRUE(flags & LWA_ALPHA);
    // An empty region to receive a copy of the window's region; EXPECT rather than ASSERT keeps
    // the DeleteObject below reachable.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(h, rgn), ERROR);
    RECT box{};
    EXPECT_EQ(GetRgnBox(rgn, &box), COMPLEXREGION) << "rounded corners, not a rectangle";
    // The bounding box spans the full width and the centre lies inside, so the rounding trims only
    // the corners.
    EXPECT_LE(box.left, 0);
    EXPECT_GE(box.right, TForm_Brivel::kWidth - 1);
    EXPECT_TRUE(PtInRegion(rgn, TForm_Brivel::kWidth / 2, TForm_Brivel::kHeight / 2));
    DeleteObject(rgn);
    EXPECT_EQ(form_->ClientWidth(), 255);
    EXPECT_EQ(form_->ClientHeight(), 182);
    EXPECT_FALSE(form_->IMGDIALOG->Empty()) << "the background picture";
    EXPECT_FALSE(form_->IMGCLOSE->Empty()) << "the close image";

    form_->Show();
    // Waiting below the work area until the news is there.
    RECT r;
    GetWindowRect(h, &r);
    // Its top is the work area's height plus its width: with a 1040-pixel area and a width of 255
    // that is 1295.
    EXPECT_EQ(r.top, area.bottom - area.top + form_->Width());
    // Only the thread is awaited here, then queued messages run; Run also waits for the timer.
    ASSERT_TRUE(PumpUntil([&] { return form_->kqThread->RunningCount() == 0; }));
    ProcessAll();

    GetWindowRect(h, &r);
    // Shown, it sits 5 pixels in from the work area's right and bottom: with an area 1920 wide and
    // a width of 255, left is 1920 - 255 - 5 = 1660.
    EXPECT_EQ(r.left, area.right - area.left - form_->Width() - 5);
    EXPECT_EQ(r.top, area.bottom - area.top - form_->Height() - 5);
    EXPECT_TRUE(form_->Timer->Enabled());
    // One minute, after which TimerTimer ends the program.
    EXPECT_EQ(form_->Timer->Interval(), 60000u);
    EXPECT_TRUE(rt::FileExists(form_->InfoFileName()));
    EXPECT_EQ(form_->InfoFileName(), folder_ + L"Kq_Info.xml");

    EXPECT_EQ(LabelTexts(), (std::vector<std::wstring>{L"Vantorel 新版发布", L"使用技巧：快速启动", L"插件下载",
                                                      L"常见问题", L"意见反馈", L"关于我们"}));
    EXPECT_EQ(form_->LAB_CAPTION->Text(), L"Vantorel 资讯");
    // The labels are child windows whose text other programs can read.
    wchar_t text[64] = {};
    // Reads the text through the child window rather than the label object.
    GetWindowTextW(form_->LAB_Text[3]->Handle(), text, 64);
    EXPECT_STREQ(text, L"常见问题");
    EXPECT_GT(form_->LAB_Text[0]->Width(), 0);

    // The picture from the news file, placed and stretched as the file says.
    EXPECT_FALSE(form_->IMG_INFO->Empty());
    EXPECT_EQ(form_->IMG_INFO->PictureWidth(), 88);
    EXPECT_EQ(form_->IMG_INFO->Fit, ui::ImageFit::Stretch);
    EXPECT_EQ(form_->IMG_INFO->Hint(), L"新闻图片");

    // Links: a label's own, untrimmed; the picture and the caption open the
    // caption's link, trimmed.
    form_->LAB_Text[2]->Click();
    form_->IMG_INFO->Click();
    form_->LAB_CAPTION->Click();
    auto calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].file, L"http://127.0.0.1/news/3.html");
    EXPECT_EQ(calls[0].verb, L"open");
    EXPECT_EQ(calls[0].show, SW_SHOW);
    EXPECT_TRUE(calls[0].parameters.empty() && calls[0].directory.empty());
    EXPECT_EQ(calls[1].file, L"http://127.0.0.1/news/");
    EXPECT_EQ(calls[2].file, L"http://127.0.0.1/news/");

    // The close image deletes the local copy and ends the program.
    form_->IMGCLOSE->Click();
    EXPECT_EQ(ended_, 1);
    EXPECT_FALSE(rt::FileExists(folder_ + L"Kq_Info.xml"));
}

TEST_F(NewsWindow, AFailedDownloadLeavesTheWindowOutOfViewUntilTheTimerEndsIt) {
    // Run still returns after a failure, because the timer is enabled then too.
    Run(nullptr);  // 404
    EXPECT_FALSE(InView());
    EXPECT_FALSE(rt::FileExists(form_->InfoFileName()));
    // Tag is 0 after a failed download and 1 after one that succeeded, as the later test shows.
    EXPECT_EQ(form_->kqThread->Tag, 0);
    EXPECT_TRUE(form_->Timer->Enabled());
    // Called directly instead of waiting the one-minute interval.
    form_->TimerTimer();
    EXPECT_EQ(ended_, 1);
}

TEST_F(NewsWindow, TheTimerDeletesTheLocalCopy) {
    std::string sample = SampleNews();
    Run(&sample);
    ASSERT_TRUE(rt::FileExists(form_->InfoFileName()));
    form_->TimerTimer();
    EXPECT_EQ(ended_, 1);
    EXPECT_FALSE(rt::FileExists(form_->InfoFileName()));
}

TEST_F(NewsWindow, ClosingTheWindowOtherwiseAlsoDeletesTheLocalCopy) {
    std::string sample = SampleNews();
    Run(&sample);
    ASSERT_TRUE(rt::FileExists(form_->InfoFileName()));
    // SendMessageW runs the close handling before returning, so its effects are checked at once.
    SendMessageW(form_->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(ended_, 1);
    EXPECT_FALSE(rt::FileExists(form_->InfoFileName()));
}

// A news file that gives nothing to show (nothing in it can be read) is
// treated as a failed download: the window never comes into view, and the
// timer ends the program.
TEST_F(NewsWindow, ANewsFileWithNothingToShowLeavesTheWindowOutOfView) {
    struct Case {
        const char* name;
        std::string news;
    };
    // Each case is data the download receives in full but that yields nothing: no bytes, bytes
    // that are not XML, XML cut off mid-element, a root with no children, and a single text with
    // its link.
    const Case cases[] = {
        {"empty", ""},
        {"no XML", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"cut short", "<?xml version=\"1.0\"?><News><Text><i>a</i><i>b</i></Text><Link><i>http://x/"},
        {"no news in it", "<?xml version=\"1.0\"?><News/>"},
        {"one text alone", NewsXml("", {"only"}, {"http://h/1"}, {"T"}, {"http://h/"})},
    };
    // Each case builds, checks and deletes its own form and resets ended_, leaving form_ null so
    // TearDown does not delete it again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(&c.news);
        EXPECT_EQ(form_->kqThread->Tag, 1) << "the download itself succeeded";
        EXPECT_FALSE(InView());
        EXPECT_TRUE(form_->Timer->Enabled());
        form_->TimerTimer();
        EXPECT_EQ(ended_, 1);
        PumpUntil([&] { return form_->kqThread->RunningCount() == 0; });
        delete form_;
        form_ = nullptr;
        ended_ = 0;
    }
}

// A local copy another program holds (another instance writing it) cannot
// be read: it gives nothing to show.
TEST_F(NewsWindow, ANewsFileThatCannotBeReadGivesNothingToShow) {
    const std::wstring file = folder_ + L"held.xml";
    ASSERT_TRUE(WriteAll(file, SampleNews()));
    form_ = new TForm_Brivel({server_.Url(L""), folder_, [this] { ++ended_; }});
    // Share mode 0 denies every other open of the file until this handle closes, so LoadInfo's
    // read fails while it is held.
    HANDLE hold = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(form_->LoadInfo(file));
    CloseHandle(hold);
    // The same file loads once the handle is closed, so the failure came from the lock alone.
    EXPECT_TRUE(form_->LoadInfo(file)) << "once it is free";
    EXPECT_EQ(form_->LAB_CAPTION->Text(), L"Vantorel 资讯");
}

TEST_F(NewsWindow, FewerLinksThanTextsFillOnlyThoseLabels) {
    // Six texts and four links: only the first four labels are filled, each with its link as hint.
    std::string news = NewsXml("", {"一", "二", "三", "四", "五", "六"},
                               {"http://h/1", "http://h/2", "http://h/3", "http://h/4"}, {"T"}, {"http://h/"});
    Run(&news);
    EXPECT_TRUE(InView());
    EXPECT_EQ(LabelTexts(), (std::vector<std::wstring>{L"一", L"二", L"三", L"四", L"", L""}));
    EXPECT_EQ(form_->LAB_Text[3]->Hint(), L"http://h/4");
    EXPECT_TRUE(form_->LAB_Text[4]->Hint().empty());
    // The caption stays empty as well, although a caption text is given.
    EXPECT_TRUE(form_->LAB_CAPTION->Text().empty());
    // An empty label opens nothing.
    form_->LAB_Text[5]->Click();
    EXPECT_TRUE(OpenedLinks().empty());
}

TEST_F(NewsWindow, OnlyWebAddressesAreOpened) {
    // Only the uppercase HTTPS link opens, so the scheme is matched without regard to case; the
    // path, share, file address, bare name and the http link holding a quote are refused, as is
    // the caption link even after trimming.
    std::string news = NewsXml("", {"a", "b", "c", "d", "e", "f"},
                               {"C:\\Windows\\System32\\calc.exe", "\\\\server\\share\\setup.exe",
                                "file:///C:/Windows/notepad.exe", "HTTPS://example.com/ok", "notepad",
                                "http://example.com/\" --new-window \"file:///C:/"},
                               {"T"}, {"  cmd.exe /c calc  "});
    Run(&news);
    for (auto* l : form_->LAB_Text) l->Click();
    form_->IMG_INFO->Click();
    EXPECT_EQ(OpenedLinks(), std::vector<std::wstring>{L"HTTPS://example.com/ok"});
}

TEST_F(NewsWindow, ADamagedPictureEndsThePicturePartButNotTheLinks) {
    // A picture stream whose bytes are not a valid image, wrapped as the news file stores
    // pictures.
    std::string stream = DefinedProperties("TJPEGImage", "\xFF\xD8\xFF\xE0 this is no picture");
    // Left comes before the picture and Visible after it, so the test can tell which settings were
    // applied.
    std::string news = NewsXml("<Left>20</Left>" + PictureElement(stream) + "<Visible>False</Visible>",
                               {"a", "b", "c", "d", "e", "f"},
                               {"http://h/1", "http://h/2", "http://h/3", "http://h/4", "http://h/5", "http://h/6"},
                               {"T"}, {"http://h/"});
    Run(&news);
    EXPECT_TRUE(InView());
    EXPECT_EQ(form_->IMG_INFO->Left(), 20);
    EXPECT_TRUE(form_->IMG_INFO->Empty());
    EXPECT_TRUE(form_->IMG_INFO->Visible()) << "settings after the damaged picture are not applied";
    // The labels and caption are filled even though the picture failed.
    EXPECT_EQ(form_->LAB_Text[5]->Text(), L"f");
    EXPECT_EQ(form_->LAB_CAPTION->Text(), L"T");
}

// The sample JPEG with another size in its frame header: the few bytes of a
// news file that would make the decoder take gigabytes.
std::string WithDeclaredSize(std::string jpeg, unsigned width, unsigned height) {
    // Starts after the first two bytes and walks segment by segment: each step reads a big-endian
    // length at at+2 and skips it plus two marker bytes, so a length of 16 moves at forward by 18.
    // The bound at + 9 <= size keeps every byte up to at+8 readable.
    for (size_t at = 2; at + 9 <= jpeg.size();) {
        unsigned char marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            // High byte first: a height of 16000 is written as 62 then 128.
            jpeg[at + 5] = char(height >> 8), jpeg[at + 6] = char(height);
            jpeg[at + 7] = char(width >> 8), jpeg[at + 8] = char(width);
            return jpeg;
        }
        at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
    }
    // Marks the test failed but still returns the bytes unchanged, so the caller goes on.
    ADD_FAILURE() << "no frame header in the sample picture";
    return jpeg;
}

TEST_F(NewsWindow, APictureDeclaringAHugeSizeIsNotDecoded) {
    struct Case {
        const char* name;
        std::string image;
        bool shown;
    };
    const Case cases[] = {
        {"the sample", SamplePicture(), true},
        {"16000 x 16000", WithDeclaredSize(SamplePicture(), 16000, 16000), false},
        {"one side too long", WithDeclaredSize(SamplePicture(), 88, 30000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left 30 follows the picture, so it is applied only when the picture is accepted.
        std::string news = NewsXml(PictureElement(DefinedProperties("TJPEGImage", c.image)) + "<Left>30</Left>",
                                   {"a", "b"}, {"http://h/1", "http://h/2"}, {"T"}, {"http://h/"});
        Run(&news);
        EXPECT_TRUE(InView());
        EXPECT_EQ(form_->IMG_INFO->Empty(), !c.shown);
        EXPECT_EQ(form_->IMG_INFO->Left() == 30, c.shown) << "settings after a refused picture are not applied";
        EXPECT_EQ(form_->LAB_Text[1]->Text(), L"b");
        PumpUntil([&] { return form_->kqThread->RunningCount() == 0; });
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(NewsWindow, LinksTurnRedUnderTheMouse) {
    std::string sample = SampleNews();
    Run(&sample);
    auto* label = form_->LAB_Text[1];
    EXPECT_EQ(label->GetFont().color, TForm_Brivel::kLinkColor);
    EXPECT_EQ(label->GetFont().pixels, 11) << "a height in pixels, growing with the screen";
    EXPECT_TRUE(label->GetFont().bold);
    EXPECT_EQ(label->GetFont().name, L"Tahoma");
    // Sent straight to the label's window, so the color changes without a real pointer; the leave
    // message restores it.
    SendMessageW(label->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(label->GetFont().color, TForm_Brivel::kHoverColor);
    SendMessageW(label->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(label->GetFont().color, TForm_Brivel::kLinkColor);
    // A real click through the label's window opens its link.
    SendMessageW(label->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(label->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(OpenedLinks(), std::vector<std::wstring>{L"http://127.0.0.1/news/2.html"});
}

TEST_F(NewsWindow, TheLeftButtonOnTheBackgroundDragsTheWindow) {
    std::string sample = SampleNews();
    Run(&sample);
    std::vector<WPARAM> moves;
    // Returning true with r set to 0 swallows WM_SYSCOMMAND and records its wParam; all other
    // messages reach the form as usual.
    form_->OnMessage = [&](ui::Form&, UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
        if (msg != WM_SYSCOMMAND) return false;
        moves.push_back(wp);
        r = 0;
        return true;  // no modal move loop in a test
    };
    // A point of the background left of the close image, above the links.
    POINT p{form_->IMGCLOSE->Left() - 20, form_->IMGCLOSE->Top() + 8};
    // The right button must start no drag.
    SendMessageW(form_->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(form_->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_TRUE(moves.empty());
    SendMessageW(form_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(form_->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(moves, std::vector<WPARAM>{0xF012});
    // The hook captures moves by reference, so it is cleared before moves goes out of scope.
    form_->OnMessage = nullptr;
}

// On a screen of any DPI the window grows with its fonts (pixel heights,
// as at 96 DPI): the caption, the links and the picture stay inside it.
TEST_F(NewsWindow, TheNewsFitsTheWindowAtEachDpi) {
    std::string sample = SampleNews();
    // Each DPI gets its own scope and form, deleted at the end of the pass, so the next Run starts
    // clean.
    for (int dpi : testsupport::kTestDpis) {
        SCOPED_TRACE(dpi);
        testsupport::ScopedDpi scoped(dpi);
        Run(&sample);
        ASSERT_TRUE(InView());
        ASSERT_EQ(form_->LAB_Text[1]->Text(), L"使用技巧：快速启动");
        // An empty string means DpiFitReport found nothing to report.
        EXPECT_EQ(testsupport::DpiFitReport(*form_), "");
        // Pixel heights set at 96 DPI and scaled, negative as a character height: at 192 DPI the
        // links are -22 and the caption -24, and the 88-pixel picture is 176 wide.
        EXPECT_EQ(form_->LAB_Text[0]->GetFont().LogicalHeight(dpi), -MulDiv(11, dpi, 96));
        EXPECT_EQ(form_->LAB_CAPTION->GetFont().LogicalHeight(dpi), -MulDiv(12, dpi, 96));
        // The picture where the news file puts it, in the window's measure.
        EXPECT_EQ(form_->IMG_INFO->Width(), MulDiv(88, dpi, 96));
        PumpUntil([&] { return form_->kqThread->RunningCount() == 0; });
        delete form_;
        form_ = nullptr;
    }
}

}  // namespace
