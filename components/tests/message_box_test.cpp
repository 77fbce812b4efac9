/*
 * Tests TkqMessageBox by arming the modal seam, queueing the answer the next box gets with Push,
 * calling a show method and then checking the single recorded request (kind, caption, text, flags,
 * owner) together with the component's properties and its AfterExecute calls. Tables cover the
 * shortcut captions in both languages, how icon, default button and type combine into flags, and
 * how return codes map to results. Ask, the hidden help owner and WM_HELP routing are each checked
 * on their own.
 */
#include <gtest/gtest.h>

#include "kq_nvcp.h"
#include "runtime/application.h"
#include "runtime/modal_seam.h"
#include "runtime/text.h"

using namespace KqNVCp;

namespace {

// The fixture initializes the application in SetUp, so Handle() gives the owner a box falls back
// to, and it arms the seam; TearDown disarms it.
class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize(L"test");
        rt::ModalSeam::Arm();
    }
    void TearDown() override { rt::ModalSeam::Disarm(); }
    // Returns the one request recorded so far and records a failure when there is not exactly one.
    // With none it returns an empty request, so later checks fail instead of calling back() on an
    // empty list.
    static rt::ModalRequest Only() {
        auto r = rt::ModalSeam::Requests();
        EXPECT_EQ(r.size(), 1u);
        return r.empty() ? rt::ModalRequest{} : r.back();
    }
    HWND app() const { return rt::Application::Instance().Handle(); }
};

// A fresh box has no result (merNone) and no owner until something is shown.
TEST_F(MessageBoxTest, Defaults) {
    TkqMessageBox box;
    EXPECT_EQ(box.About, L"关于...");
    EXPECT_EQ(box.MessageLanguage, MlChinese);
    EXPECT_EQ(box.MbType, mbtOk);
    EXPECT_EQ(box.MbIcon, mbiNone);
    EXPECT_EQ(box.MbButton, mdbButton1);
    EXPECT_FALSE(box.ShowHelpButton);
    EXPECT_EQ(box.ExecResult(), merNone);
    EXPECT_EQ(box.MbHandle, nullptr);
}

TEST_F(MessageBoxTest, ShortcutsCaptionsIconsAndOwner) {
    struct Case {
        void (TkqMessageBox::*show)(const std::wstring&);
        TMessageLanguage language;
        const wchar_t* caption;
        unsigned flags;
        TMessageBoxIcon icon;
    } cases[] = {
        {&TkqMessageBox::ShowInformation, MlChinese, L"信息", MB_ICONINFORMATION, mbiInformation},
        {&TkqMessageBox::ShowWarning, MlChinese, L"警告", MB_ICONWARNING, mbiWarning},
        {&TkqMessageBox::ShowError, MlChinese, L"错误", MB_ICONERROR, mbiError},
        {&TkqMessageBox::ShowInformation, MlEnglish, L"Information", MB_ICONINFORMATION, mbiInformation},
        {&TkqMessageBox::ShowWarning, MlEnglish, L"Warning", MB_ICONWARNING, mbiWarning},
        {&TkqMessageBox::ShowError, MlEnglish, L"Error", MB_ICONERROR, mbiError},
    };
    for (const auto& c : cases) {
        // Disarm comes before Push so that the previous case's request is gone and Only sees just
        // this case's one.
        rt::ModalSeam::Disarm();
        rt::ModalSeam::Push(IDOK);
        TkqMessageBox box;
        box.MbType = mbtYesNoCancel;  // a shortcut always shows one OK button
        box.MessageLanguage = c.language;
        int raised = 0;
        TMessageExecResult got = merNone;
        // Counts the raises and keeps the result, so the test can check that one show raises the
        // event exactly once, with the box as sender.
        box.AfterExecute = [&](TObject* sender, TMessageExecResult r) {
            EXPECT_EQ(sender, &box);
            got = r;
            ++raised;
        };
        (box.*c.show)(L"文件不存在。");
        const auto req = Only();
        EXPECT_EQ(req.kind, L"MessageBox");
        EXPECT_EQ(req.caption, c.caption);
        EXPECT_EQ(req.text, L"文件不存在。");
        // MB_OK is 0, so the expected flags are just the icon bit, for example MB_ICONWARNING
        // gives 0x30, even though MbType was set to YesNoCancel.
        EXPECT_EQ(req.flags, c.flags | MB_OK);
        EXPECT_EQ(req.owner, app());
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(got, merOk);
        // The properties set by the shortcut stay set.
        EXPECT_EQ(box.MbCaption, c.caption);
        EXPECT_EQ(box.MbIcon, c.icon);
        EXPECT_EQ(box.MbType, mbtOk);
        // The shortcut stores the application window it used as owner back into MbHandle.
        EXPECT_EQ(box.MbHandle, app());
        EXPECT_EQ(box.MbText, L"文件不存在。");
        EXPECT_EQ(box.ExecResult(), merOk);
    }
}

// Flags are icon | default button | type, using the Win32 MB_ values. For example warning, button
// 3 and AbortRetryIgnore give 0x30 | 0x200 | 0x2 = 0x232. mbiNone and mdbButton1 add nothing.
TEST_F(MessageBoxTest, ExecuteFlagsTable) {
    struct Case {
        TMessageBoxIcon icon;
        TMessageDefButton button;
        TMessageBoxType type;
        unsigned flags;
    } cases[] = {
        {mbiNone, mdbButton1, mbtOk, 0x0},
        {mbiInformation, mdbButton1, mbtYesNo, 0x40 | 0x4},
        {mbiQuestion, mdbButton2, mbtOkCancel, 0x20 | 0x100 | 0x1},
        {mbiWarning, mdbButton3, mbtAbortRetryIgnore, 0x30 | 0x200 | 0x2},
        {mbiError, mdbButton4, mbtYesNoCancel, 0x10 | 0x300 | 0x3},
        {mbiQuestion, mdbButton3, mbtYesNoCancel, 0x20 | 0x200 | 0x3},
        {mbiNone, mdbButton2, mbtRetryCancel, 0x100 | 0x5},
    };
    // An arbitrary handle value that is only compared. It shows that an explicit MbHandle reaches
    // the request instead of the application window.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    for (const auto& c : cases) {
        rt::ModalSeam::Disarm();
        rt::ModalSeam::Push(IDOK);
        TkqMessageBox box;
        box.MbIcon = c.icon;
        box.MbButton = c.button;
        box.MbType = c.type;
        box.MbHandle = owner;
        box.MbText = L"正文";
        box.MbCaption = L"标题";
        box.Execute();
        const auto req = Only();
        // The streamed numbers name the failing case.
        EXPECT_EQ(req.flags, c.flags) << int(c.icon) << "/" << int(c.button) << "/" << int(c.type);
        EXPECT_EQ(req.owner, owner);
        EXPECT_EQ(req.caption, L"标题");
        EXPECT_EQ(req.text, L"正文");
    }
}

// Only the codes from IDOK to IDNO, plus IDCLOSE, have results. A 0 from a failed box and every
// other code, including IDHELP, -1 and 1000, give merNone. Each Execute raises AfterExecute
// exactly once with that same result.
TEST_F(MessageBoxTest, ResultCodesMapToResults) {
    struct Case {
        int code;
        TMessageExecResult result;
    } cases[] = {
        {0, merNone},       {IDOK, merOk},         {IDCANCEL, merCancel}, {IDABORT, merAbort},
        {IDRETRY, merRetry}, {IDIGNORE, merIgnore}, {IDYES, merYes},       {IDNO, merNo},
        {IDCLOSE, merClose}, {IDHELP, merNone},     {IDTRYAGAIN, merNone}, {IDCONTINUE, merNone},
        {-1, merNone},      {1000, merNone},
    };
    for (const auto& c : cases) {
        // There is no Disarm here: only results are checked, so it does not matter that requests
        // pile up.
        rt::ModalSeam::Push(c.code);
        TkqMessageBox box;
        box.MbType = mbtYesNoCancel;
        box.MbButton = mdbButton3;
        std::vector<TMessageExecResult> seen;
        box.AfterExecute = [&](TObject*, TMessageExecResult r) { seen.push_back(r); };
        box.Execute();
        EXPECT_EQ(box.ExecResult(), c.result) << c.code;
        EXPECT_EQ(seen, std::vector<TMessageExecResult>{c.result}) << c.code;
    }
}

// The result is kept in ExecResult even when AfterExecute is unset.
TEST_F(MessageBoxTest, ExecuteWithoutHandlerStillKeepsTheResult) {
    rt::ModalSeam::Push(IDNO);
    TkqMessageBox box;
    box.MbType = mbtYesNo;
    box.Execute();
    EXPECT_EQ(box.ExecResult(), merNo);
}

TEST_F(MessageBoxTest, AskCaptionsFlagsAndAnswers) {
    struct Case {
        TMessageLanguage language;
        int answer;
        bool yes;
        const wchar_t* caption;
    } cases[] = {
        {MlChinese, IDYES, true, L"询问"},
        {MlChinese, IDNO, false, L"询问"},
        {MlChinese, 0, false, L"询问"},  // a failed box counts as No
        {MlEnglish, IDYES, true, L"Question"},
    };
    for (const auto& c : cases) {
        rt::ModalSeam::Disarm();
        rt::ModalSeam::Push(c.answer);
        TkqMessageBox box;
        box.MessageLanguage = c.language;
        box.MbCaption = L"原标题";
        box.ShowHelpButton = true;
        bool raised = false;
        box.AfterExecute = [&](TObject*, TMessageExecResult) { raised = true; };
        // Ask is true only for IDYES. It always asks with Question and YesNo flags, ignoring
        // ShowHelpButton, and uses the language's own caption. It leaves MbCaption and ExecResult
        // untouched and raises no AfterExecute.
        EXPECT_EQ(box.Ask(L"删除这个项目吗？"), c.yes);
        const auto req = Only();
        EXPECT_EQ(req.caption, c.caption);
        EXPECT_EQ(req.text, L"删除这个项目吗？");
        EXPECT_EQ(req.flags, unsigned(MB_ICONQUESTION | MB_YESNO));
        EXPECT_EQ(req.owner, app());
        EXPECT_FALSE(raised);
        EXPECT_EQ(box.MbCaption, L"原标题");
        EXPECT_EQ(box.ExecResult(), merNone);
    }
}

// With ShowHelpButton the box gets MB_HELP and a hidden owner window that is neither null nor the
// application window. That window no longer exists once the call returns, and HelpWnd is cleared.
TEST_F(MessageBoxTest, HelpButtonUsesAHiddenOwnerThatIsDestroyedAfterwards) {
    rt::ModalSeam::Push(IDOK);
    TkqMessageBox box;
    box.ShowHelpButton = true;
    box.MbButton = mdbButton2;
    box.ShowInformation(L"带帮助");
    const auto req = Only();
    EXPECT_EQ(req.flags, unsigned(MB_ICONINFORMATION | MB_DEFBUTTON2 | MB_HELP));
    EXPECT_NE(req.owner, nullptr);
    EXPECT_NE(req.owner, app());
    EXPECT_FALSE(IsWindow(req.owner));
    EXPECT_EQ(box.HelpWnd(), nullptr);
    EXPECT_EQ(box.ExecResult(), merOk);
}

TEST_F(MessageBoxTest, WmHelpRaisesOnHelpButtonClickWithTheComponent) {
    TkqMessageBox box;
    std::vector<TObject*> senders;
    box.OnHelpButtonClick = [&](TObject* sender) { senders.push_back(sender); };
    // WM_HELP is always answered with TRUE and raises OnHelpButtonClick with the component itself.
    EXPECT_EQ(box.HelpWndProc(nullptr, WM_HELP, 0, 0), TRUE);
    EXPECT_EQ(senders, std::vector<TObject*>{&box});

    // The hidden owner's own class routes a sent WM_HELP the same way.
    rt::ModalSeam::Push(IDOK);
    box.ShowHelpButton = true;
    // The test then creates a window of the help class by name, so it relies on this Execute with
    // the help button having registered that class. &box as the creation parameter ties the window
    // to the component.
    box.Execute();
    HWND wnd = CreateWindowExW(0, L"TkqMessageBoxHelp", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleW(nullptr), &box);
    ASSERT_NE(wnd, nullptr);
    HELPINFO hi{};
    hi.cbSize = sizeof(hi);
    SendMessageW(wnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
    DestroyWindow(wnd);
    EXPECT_EQ(senders, (std::vector<TObject*>{&box, &box}));

    // Without a handler the message is still taken.
    box.OnHelpButtonClick = nullptr;
    EXPECT_EQ(box.HelpWndProc(nullptr, WM_HELP, 0, 0), TRUE);
}

}  // namespace
