#pragma once
// Non-visual components: the message box and the event thread.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/component.h"
#include "runtime/thread.h"

namespace KqNVCp {

using rt::TNotifyEvent;
using rt::TObject;

// ---- Message box -----------------------------------------------------------

enum TMessageBoxIcon : std::uint8_t { mbiNone, mbiInformation, mbiQuestion, mbiWarning, mbiError };
enum TMessageDefButton : std::uint8_t { mdbButton1, mdbButton2, mdbButton3, mdbButton4 };
enum TMessageBoxType : std::uint8_t {
    mbtOk,
    mbtYesNo,
    mbtOkCancel,
    mbtAbortRetryIgnore,
    mbtYesNoCancel,
    mbtRetryCancel
};
enum TMessageExecResult : std::uint8_t {
    merNone,
    merOk,
    merCancel,
    merAbort,
    merRetry,
    merIgnore,
    merYes,
    merNo,
    merClose,
    merTryAgain,
    merContinue
};
enum TMessageLanguage : std::uint8_t { MlEnglish, MlChinese };

using TAfterExecuteEvent = std::function<void(TObject* Sender, TMessageExecResult ExecutionResult)>;
using TOnInputDlgExecute = std::function<void(const std::wstring& put, bool Return)>;

// Style flags of the system message box for the three properties.
unsigned MessageBoxFlags(TMessageBoxIcon icon, TMessageDefButton button, TMessageBoxType type);
// A box's result code as a result; a code of no button offered here is merNone.
TMessageExecResult MessageResultOf(int code);

// Shows the system message box; every modal call goes through rt::ModalSeam.
class TkqMessageBox : public rt::TComponent {
public:
    explicit TkqMessageBox(rt::TComponent* owner = nullptr);

    TMessageBoxType MbType = mbtOk;
    TMessageBoxIcon MbIcon = mbiNone;
    TMessageDefButton MbButton = mdbButton1;
    std::wstring MbText;
    std::wstring MbCaption;
    bool ShowHelpButton = false;
    TMessageExecResult ExecResult() const { return execResult_; }
    HWND MbHandle = nullptr;
    TMessageLanguage MessageLanguage = MlChinese;
    std::wstring About = L"关于...";

    TAfterExecuteEvent AfterExecute;
    TNotifyEvent OnHelpButtonClick;
    TOnInputDlgExecute OnInputDlgExecute;  // declared for forms; nothing here raises it

    // Shows the box the properties describe, keeps the result, raises AfterExecute.
    void Execute();
    void ShowInformation(const std::wstring& text);
    void ShowWarning(const std::wstring& text);
    void ShowError(const std::wstring& text);
    // A yes/no question owned by the application window; true for Yes.
    bool Ask(const std::wstring& text);

    // Window procedure of the hidden window that owns a box with a Help button.
    LRESULT HelpWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND HelpWnd() const { return FHelpWnd; }

private:
    void ShowShortcut(TMessageBoxIcon icon, const wchar_t* english, const wchar_t* chinese,
                      const std::wstring& text);
    static LRESULT CALLBACK HelpWndThunk(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

    TMessageExecResult execResult_ = merNone;
    HWND FHelpWnd = nullptr;
};

// ---- Event thread ----------------------------------------------------------

class TkqThread;
class TExecuteThread;
using TOnStart = std::function<void(TExecuteThread* Thread)>;
using rt::TThreadPriority;
using rt::tpIdle;
using rt::tpLowest;
using rt::tpLower;
using rt::tpNormal;
using rt::tpHigher;
using rt::tpHighest;
using rt::tpTimeCritical;

namespace detail {
struct RunBook;  // the runs of one component, shared with its threads
}

// One run of a TkqThread: raises OnStart and OnExecute on its own thread,
// then OnTerminate on the UI thread, and frees itself.
class TExecuteThread : public rt::TThread {
public:
    explicit TExecuteThread(TkqThread* owner);
    TkqThread* Owner() const { return FOwner; }

protected:
    void Execute() override;
    void DoTerminate() override;

private:
    TkqThread* FOwner;
    std::shared_ptr<detail::RunBook> book_;
};

// Runs its OnExecute on a new worker thread at each Execute.
class TkqThread : public rt::TComponent {
public:
    explicit TkqThread(rt::TComponent* owner = nullptr);
    // Waits until every run has returned and its OnTerminate has been handled,
    // serving only the hand-overs to the UI thread meanwhile.
    ~TkqThread() override;

    TThreadPriority Priority = tpNormal;
    TOnStart OnStart;
    std::wstring About = L"关于...";
    TNotifyEvent OnExecute;
    TNotifyEvent OnTerminate;

    // Starts one run and returns at once; raises rt::Exception when no
    // thread can be created.
    void Execute();
    // The run started last while it is still going, otherwise nullptr.
    TExecuteThread* FThread() const;
    // Runs started and not yet through their OnTerminate.
    int RunningCount() const;

private:
    friend class TExecuteThread;
    std::shared_ptr<detail::RunBook> book_;
};

}  // namespace KqNVCp
