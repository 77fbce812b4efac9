// The prompt on the reported path: the toast, its place and styles, its ten
// seconds, its close mark and the hand-over to the batch-add panel.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <string>
#include <vector>

#include "launcher/shortcutprompt/shortcut_prompt.h"
#include "launcher_files.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/time_seam.h"

using namespace vr;

namespace {

// One call of addBatchRow, as the fixture recorded it.
struct Handed {
    std::wstring name;
    KqOaFile::LINK_FILE_INFO link;
};

// Gives the prompt feature wiring whose callbacks only record into the fixture's fields, so tests
// read what it asked for without a real panel or sound.
class ShortcutPromptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }
    void SetUp() override {
        rt::Application::Instance().Initialize();
        rt::TimeSeam::Hold();  // the toasts' timers fire when a test says so
        // The target, a link to it with one argument, an internet shortcut and a sound file, all
        // in the test folder.
        exe_ = dir_ + L"tool.exe";
        ASSERT_TRUE(rt::WriteFileAtomic(exe_, "MZ"));
        lnk_ = dir_ + L"工具.lnk";
        KqOaFile::TkqLink writer;
        KqOaFile::LINK_FILE_INFO made;
        made.Target = exe_;
        made.Arguments = L"-a";
        writer.SetLinkInfo(lnk_, made);
        ASSERT_TRUE(rt::FileExists(lnk_));
        url_ = dir_ + L"站点.url";
        // Plain bytes, ASCII only, so the .url reads the same in any code page.
        ASSERT_TRUE(rt::WriteFileAtomic(
            url_, "[InternetShortcut]\r\nURL=http://example.com/\r\nIconFile=C:\\site.ico\r\nIconIndex=0\r\n"));
        sound_ = dir_ + L"ding.wav";
        ASSERT_TRUE(rt::WriteFileAtomic(sound_, "RIFF"));

        PromptWiring w;
        // Read at each showing, so a test can change the sound between two prompts.
        w.promptSound = [this] { return soundSetting_; };
        w.playSound = [this](const std::wstring& f) { played_.push_back(f); };
        w.addBatchRow = [this](const std::wstring& n, const KqOaFile::LINK_FILE_INFO& l) { rows_.push_back({n, l}); };
        w.toolsShowing = [this] { return toolsShowing_; };
        // Also sets toolsShowing_, so after one click that showed the panel, a later click only
        // adds its row.
        w.showBatchAddPanel = [this] {
            ++panelShown_;
            toolsShowing_ = true;
        };
        prompt_ = std::make_unique<ShortcutPrompt>(std::move(w));
    }
    void TearDown() override {
        // The feature, and with it any toast still open, goes before the timers are released.
        prompt_.reset();
        rt::TimeSeam::Release();
    }
    // Lets queued deletions of closed toasts run.
    static void Settle() {
        // Several passes of the message loop, so work queued while one message is handled also
        // runs.
        for (int i = 0; i < 5; ++i) rt::Application::Instance().ProcessMessages();
    }
    // This program's shown toasts: another test program may show its own.
    static std::vector<HWND> ToastWindows() {
        std::vector<HWND> found;
        // With a null parent, FindWindowExW walks the top-level windows of the toast class, each
        // call starting after the window found last, until it returns null.
        for (HWND h = nullptr; (h = FindWindowExW(nullptr, h, TForm_CL_Prompt::kClassName, nullptr));) {
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            // Only visible toasts of this process are kept.
            if (pid == GetCurrentProcessId() && IsWindowVisible(h)) found.push_back(h);
        }
        return found;
    }

    // Declared before dir_, which is initialized from its path; members are initialized in
    // declaration order, so swapping the two would read an unmade folder.
    vtest::LauncherFolder folder_{L"vt-toast-"};
    const std::wstring dir_ = folder_.path;
    std::wstring exe_, lnk_, url_, sound_, soundSetting_;
    std::vector<std::wstring> played_;
    std::vector<Handed> rows_;
    bool toolsShowing_ = false;
    int panelShown_ = 0;
    // Declared last, so destroyed first, before the fields its callbacks write to.
    std::unique_ptr<ShortcutPrompt> prompt_;
};

TEST_F(ShortcutPromptTest, AShortcutGetsAnOwnerlessLayeredToastAtTheBottomRight) {
    prompt_->ShowShortcutPrompt(lnk_);
    ASSERT_EQ(prompt_->Prompts().size(), 1u);
    TForm_CL_Prompt& p = *prompt_->Prompts()[0];
    std::vector<HWND> toasts = ToastWindows();
    // Exactly one toast window is shown, and it is this prompt's.
    ASSERT_EQ(toasts, std::vector<HWND>{p.Handle()});
    HWND h = p.Handle();
    EXPECT_EQ(GetWindow(h, GW_OWNER), nullptr);
    EXPECT_EQ(GetParent(h), nullptr);
    EXPECT_TRUE(GetWindowLongW(h, GWL_STYLE) & WS_POPUP);
    // Of the three bits only the tool window and layered ones are set; a tool window without
    // WS_EX_APPWINDOW gets no taskbar button.
    EXPECT_EQ(GetWindowLongW(h, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_APPWINDOW),
              WS_EX_TOOLWINDOW | WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    // Succeeds only for a window whose layering was set through SetLayeredWindowAttributes, so it
    // also checks how the toast was made transparent.
    ASSERT_TRUE(GetLayeredWindowAttributes(h, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 180);

    RECT area, r;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, 238);
    EXPECT_EQ(r.bottom - r.top, 80);
    // Five pixels in from the work area's right and bottom: with a 1920 by 1040 work area at the
    // origin, left is 1920 - 238 - 5 = 1677 and top is 1040 - 80 - 5 = 955.
    EXPECT_EQ(r.left, area.right - area.left - 238 - 5);
    EXPECT_EQ(r.top, area.bottom - area.top - 80 - 5);

    // The title shows the file name with its extension; the hint holds the full path.
    EXPECT_EQ(p.LAB_Title->Text(), L"工具.lnk");
    EXPECT_EQ(p.LAB_Title->Hint(), lnk_);
    EXPECT_EQ(p.LAB_ButtonOK->Text(), L"添加Vantorel内");
    EXPECT_NE(p.FileIcon(), nullptr);
    EXPECT_TRUE(p.Timer->Enabled());
    // Ten seconds, in milliseconds.
    EXPECT_EQ(p.Timer->Interval(), 10000u);
}

TEST_F(ShortcutPromptTest, OnlyNewShortcutPathsInARowGetAToastAndTheSound) {
    soundSetting_ = sound_;
    std::wstring txt = folder_.Touch(L"a.txt");
    // Two repeats, a text file and a missing shortcut are in the sequence; only the first lnk and
    // the first url show a toast.
    for (const std::wstring& path : {lnk_, lnk_, txt, dir_ + L"gone.lnk", url_, url_}) prompt_->ShowShortcutPrompt(path);
    ASSERT_EQ(prompt_->Prompts().size(), 2u);
    EXPECT_EQ(prompt_->Prompts()[0]->Path(), lnk_);
    EXPECT_EQ(prompt_->Prompts()[1]->Path(), url_);
    EXPECT_EQ(ToastWindows().size(), 2u);
    // The sound plays once per toast, not once per report.
    EXPECT_EQ(played_, (std::vector<std::wstring>{sound_, sound_}));
    EXPECT_EQ(prompt_->LastPromptedPath(), url_);
}

// A sound file that does not exist and an empty setting both give a toast with no sound.
TEST_F(ShortcutPromptTest, AMissingOrUnsetSoundLeavesTheToastSilent) {
    soundSetting_ = dir_ + L"none.wav";
    prompt_->ShowShortcutPrompt(lnk_);
    soundSetting_.clear();
    prompt_->ShowShortcutPrompt(url_);
    EXPECT_EQ(prompt_->Prompts().size(), 2u);
    EXPECT_TRUE(played_.empty());
}

TEST_F(ShortcutPromptTest, ShowingHandlesNoWaitingMessages) {
    // A message queued before the prompt is still queued after it: the
    // caller's handler cannot be entered again from inside.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(probe);
    const UINT kProbe = WM_APP + 100;
    ASSERT_TRUE(PostMessageW(probe, kProbe, 0, 3));
    prompt_->ShowShortcutPrompt(lnk_);
    MSG msg;
    // Removing the probe also leaves the queue empty of it for the next test.
    EXPECT_TRUE(PeekMessageW(&msg, probe, kProbe, kProbe, PM_REMOVE));
    DestroyWindow(probe);
}

TEST_F(ShortcutPromptTest, TheToastClosesByItsTimerOrItsCloseMarkAndIsFreed) {
    prompt_->ShowShortcutPrompt(lnk_);
    prompt_->ShowShortcutPrompt(url_);
    ASSERT_EQ(prompt_->Prompts().size(), 2u);
    TForm_CL_Prompt* first = prompt_->Prompts()[0];
    HWND firstWindow = first->Handle();
    // The held timer is fired by hand instead of waiting.
    first->Timer->Fire();  // ten seconds later
    // The closed toast's deletion is queued, so only after Settle is its window gone and its entry
    // out of Prompts.
    Settle();
    EXPECT_FALSE(IsWindow(firstWindow));
    ASSERT_EQ(prompt_->Prompts().size(), 1u);
    // The remaining toast is now the first entry.
    TForm_CL_Prompt* second = prompt_->Prompts()[0];
    HWND secondWindow = second->Handle();
    second->IMG_Close->Click();
    Settle();
    EXPECT_FALSE(IsWindow(secondWindow));
    EXPECT_TRUE(prompt_->Prompts().empty());
    // Closing by timer or by close mark adds no row.
    EXPECT_TRUE(rows_.empty());
}

TEST_F(ShortcutPromptTest, TheLinkHandsALinkToTheBatchPanelAndShowsItWhenHidden) {
    prompt_->ShowShortcutPrompt(lnk_);
    TForm_CL_Prompt* p = prompt_->Prompts()[0];
    p->LAB_ButtonOK->Click();
    ASSERT_EQ(rows_.size(), 1u);
    // The row name is the file name without its extension.
    EXPECT_EQ(rows_[0].name, L"工具");
    EXPECT_TRUE(CompareStringOrdinal(rows_[0].link.Target.c_str(), -1, exe_.c_str(), -1, TRUE) == CSTR_EQUAL);
    EXPECT_EQ(rows_[0].link.Arguments, L"-a");
    // Shown once, because the tools window was hidden.
    EXPECT_EQ(panelShown_, 1);
    Settle();
    // The toast closes after its link is clicked.
    EXPECT_TRUE(prompt_->Prompts().empty());
}

TEST_F(ShortcutPromptTest, WithTheToolsWindowOpenTheLinkOnlyAddsTheRow) {
    toolsShowing_ = true;
    // With the tools window already open, the click adds the row but the panel is not shown again.
    prompt_->ShowShortcutPrompt(url_);
    prompt_->Prompts()[0]->LAB_ButtonOK->Click();
    ASSERT_EQ(rows_.size(), 1u);
    EXPECT_EQ(rows_[0].name, L"站点");
    // For a .url the target is its URL, the arguments are empty and the icon comes from IconFile.
    EXPECT_EQ(rows_[0].link.Target, L"http://example.com/");
    EXPECT_EQ(rows_[0].link.Arguments, L"");
    EXPECT_EQ(rows_[0].link.IconLocation, L"C:\\site.ico");
    EXPECT_EQ(panelShown_, 0);
}

TEST_F(ShortcutPromptTest, AShortcutDeletedBeforeTheClickLeavesTheToastToItsTimer) {
    prompt_->ShowShortcutPrompt(lnk_);
    // The shortcut goes between showing and clicking, so the click finds no file to read.
    ASSERT_TRUE(DeleteFileW(lnk_.c_str()));
    TForm_CL_Prompt* p = prompt_->Prompts()[0];
    p->LAB_ButtonOK->Click();
    Settle();
    EXPECT_TRUE(rows_.empty());
    EXPECT_EQ(panelShown_, 0);
    // The failed click does not close the toast; its timer still runs and will close it.
    ASSERT_EQ(prompt_->Prompts().size(), 1u);
    EXPECT_TRUE(IsWindowVisible(p->Handle()));
    EXPECT_TRUE(p->Timer->Enabled());
}

TEST_F(ShortcutPromptTest, HoveringTheLinkUnderlinesItAndMovesItDownThreePixels) {
    prompt_->ShowShortcutPrompt(lnk_);
    TForm_CL_Prompt* p = prompt_->Prompts()[0];
    int top = p->LAB_ButtonOK->Top();
    // The hover handlers are called directly, with no real mouse moves.
    p->LAB_ButtonOKMouseEnter();
    EXPECT_TRUE(p->LAB_ButtonOK->GetFont().underline);
    EXPECT_TRUE(p->LAB_ButtonOK->GetFont().bold);
    // Hovering moves the link 3 pixels down; leaving moves it back to the same top.
    EXPECT_EQ(p->LAB_ButtonOK->Top(), top + 3);
    p->LAB_ButtonOKMouseLeave();
    EXPECT_FALSE(p->LAB_ButtonOK->GetFont().underline);
    EXPECT_TRUE(p->LAB_ButtonOK->GetFont().bold);
    EXPECT_EQ(p->LAB_ButtonOK->Top(), top);
}

// The toast is laid out in 96-DPI pixels with fonts 11 and 12 pixels high:
// on a larger DPI all of it grows alike, so the link is never cut.
TEST_F(ShortcutPromptTest, TheToastAndItsFontsGrowAlikeWithTheDpi) {
    // The expected values are the 96-DPI ones times dpi/96, rounded half away from zero: at 120,
    // 238 × 1.25 = 297.5 gives 298 and 80 gives 100; at 144, -11 × 1.5 = -16.5 gives -17. Negative
    // font heights are character heights, as in LOGFONT.
    struct Case {
        int dpi, width, height, titleFont, linkFont;
    } cases[] = {
        {96, 238, 80, -11, -12},
        {120, 298, 100, -14, -15},
        {144, 357, 120, -17, -18},
    };
    // One screen DC serves every measurement and is released after the loop.
    HDC dc = GetDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // A toast built directly for this DPI, not shown through the feature.
        TForm_CL_Prompt p(c.dpi);
        const RECT client = p.ClientRect();
        EXPECT_EQ(client.right, c.width);
        EXPECT_EQ(client.bottom, c.height);
        EXPECT_EQ(p.LAB_Title->GetFont().LogicalHeight(c.dpi), c.titleFont);
        EXPECT_EQ(p.LAB_ButtonOK->GetFont().LogicalHeight(c.dpi), c.linkFont);
        // Each text, in its font as the screen of that DPI makes it, fits
        // its label; the link fits also while hovered (underlined, lower).
        struct Text {
            ui::Label* label;
            std::wstring text;
        } texts[] = {{p.LAB_Title, L"工具.lnk"}, {p.LAB_ButtonOK, TForm_CL_Prompt::kAddCaption}};
        for (const Text& t : texts) {
            const ui::Font f = t.label->GetFont();
            // Measured in bold, the weight the link keeps while hovered and after.
            HFONT font = CreateFontW(f.LogicalHeight(c.dpi), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, f.name.c_str());
            HGDIOBJ old = SelectObject(dc, font);
            SIZE size{};
            GetTextExtentPoint32W(dc, t.text.c_str(), static_cast<int>(t.text.size()), &size);
            // The old font goes back into the DC before the new one is deleted.
            SelectObject(dc, old);
            DeleteObject(font);
            EXPECT_LE(size.cx, t.label->Width()) << t.text;
            EXPECT_LE(size.cy, t.label->Height()) << t.text;
            EXPECT_LE(t.label->Left() + t.label->Width(), c.width) << t.text;
        }
        const int top = p.LAB_ButtonOK->Top();
        p.LAB_ButtonOKMouseEnter();
        // Hovered, three pixels lower, the link's bottom still lies inside the toast.
        EXPECT_LE(p.LAB_ButtonOK->Top() + p.LAB_ButtonOK->Height(), c.height);
        p.LAB_ButtonOKMouseLeave();
        EXPECT_EQ(p.LAB_ButtonOK->Top(), top);
    }
    ReleaseDC(nullptr, dc);
}

TEST_F(ShortcutPromptTest, ToastsStillOpenGoWithTheFeature) {
    prompt_->ShowShortcutPrompt(lnk_);
    HWND h = prompt_->Prompts()[0]->Handle();
    // Destroying the feature destroys its open toasts' windows at once, before any message pass.
    prompt_.reset();
    EXPECT_FALSE(IsWindow(h));
    Settle();  // nothing queued may touch the freed feature
}

}  // namespace
