/*
 * Implements the message box and the event thread. Execute turns the three style properties into
 * system flags and shows the box through rt::SeamMessageBox. When a Help button is wanted, a
 * hidden popup window owns the box, so WM_HELP reaches HelpWndProc, which raises
 * OnHelpButtonClick. Each TkqThread::Execute makes a self-freeing TExecuteThread that shares the
 * component's RunBook. The book counts active runs and those inside OnTerminate, and its idle
 * event lets the destructor wait until the runs have finished.
 */
#include "kq_nvcp.h"

#include <atomic>
#include <mutex>

#include "runtime/application.h"
#include "runtime/modal_seam.h"

namespace KqNVCp {

// ---- Message box -----------------------------------------------------------

unsigned MessageBoxFlags(TMessageBoxIcon icon, TMessageDefButton button, TMessageBoxType type) {
    // Each switch adds at most one group of bits. mbiNone, mdbButton1 and mbtOk add nothing,
    // because the system defaults cover them (MB_OK is 0). Example: mbiWarning, mdbButton2 and
    // mbtYesNo give MB_ICONWARNING | MB_DEFBUTTON2 | MB_YESNO.
    unsigned flags = 0;
    switch (icon) {
        case mbiNone: break;
        case mbiInformation: flags |= MB_ICONINFORMATION; break;
        case mbiQuestion: flags |= MB_ICONQUESTION; break;
        case mbiWarning: flags |= MB_ICONWARNING; break;
        case mbiError: flags |= MB_ICONERROR; break;
    }
    switch (button) {
        case mdbButton1: break;
        case mdbButton2: flags |= MB_DEFBUTTON2; break;
        case mdbButton3: flags |= MB_DEFBUTTON3; break;
        case mdbButton4: flags |= MB_DEFBUTTON4; break;
    }
    switch (type) {
        case mbtOk: flags |= MB_OK; break;
        case mbtYesNo: flags |= MB_YESNO; break;
        case mbtOkCancel: flags |= MB_OKCANCEL; break;
        case mbtAbortRetryIgnore: flags |= MB_ABORTRETRYIGNORE; break;
        case mbtYesNoCancel: flags |= MB_YESNOCANCEL; break;
        case mbtRetryCancel: flags |= MB_RETRYCANCEL; break;
    }
    return flags;
}

TMessageExecResult MessageResultOf(int code) {
    // IDOK through IDCLOSE are 1 to 8, which matches merOk through merClose in declaration order
    // after merNone (0). So IDYES (6) becomes merYes. A failure code of 0 becomes merNone, and so
    // do IDTRYAGAIN (10) and IDCONTINUE (11).
    if (code >= IDOK && code <= IDCLOSE) return static_cast<TMessageExecResult>(code);
    return merNone;
}

namespace {
constexpr const wchar_t* kHelpWindowClass = L"TkqMessageBoxHelp";

void RegisterHelpWindowClass(WNDPROC proc) {
    // The class is registered once per process, with the procedure passed on the first call.
    static std::once_flag once;
    std::call_once(once, [proc] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kHelpWindowClass;
        RegisterClassExW(&wc);
    });
}
}  // namespace

TkqMessageBox::TkqMessageBox(rt::TComponent* owner) : rt::TComponent(owner) {}

LRESULT CALLBACK TkqMessageBox::HelpWndThunk(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    // CreateWindowExW's last argument (the component) arrives with WM_NCCREATE. Storing it in
    // GWLP_USERDATA lets later messages find it. Messages that come earlier see null and go to
    // DefWindowProcW.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<TkqMessageBox*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(wnd, msg, wp, lp);
    return rt::Guarded<LRESULT>(0, [&] { return self->HelpWndProc(wnd, msg, wp, lp); });
}

LRESULT TkqMessageBox::HelpWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_HELP) {
        // The box stays open; the handler decides what help to show.
        if (OnHelpButtonClick) OnHelpButtonClick(this);
        return TRUE;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

void TkqMessageBox::Execute() {
    const unsigned flags = MessageBoxFlags(MbIcon, MbButton, MbType);
    int code = 0;
    // Without a Help button, the box is owned by MbHandle, which may be null.
    if (!ShowHelpButton) {
        code = rt::SeamMessageBox(MbHandle, MbText, MbCaption, flags);
    } else {
        // The box sends WM_HELP to its owner: a hidden window of our own.
        RegisterHelpWindowClass(&TkqMessageBox::HelpWndThunk);
        // The window is zero-sized and never shown. HelpWnd() returns it only while the box is
        // open.
        FHelpWnd = CreateWindowExW(0, kHelpWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), this);
        // This runs on both normal and exceptional exit, so the hidden window never outlives the
        // box.
        auto dropHelpWnd = [this] {
            if (FHelpWnd) DestroyWindow(FHelpWnd);
            FHelpWnd = nullptr;
        };
        try {
            code = rt::SeamMessageBox(FHelpWnd, MbText, MbCaption, flags | MB_HELP);
        } catch (...) {
            dropHelpWnd();
            throw;
        }
        dropHelpWnd();
    }
    // The result is stored before AfterExecute, so a handler that reads ExecResult() sees this
    // box's result.
    execResult_ = MessageResultOf(code);
    if (AfterExecute) AfterExecute(this, execResult_);
}

void TkqMessageBox::ShowShortcut(TMessageBoxIcon icon, const wchar_t* english, const wchar_t* chinese,
                                 const std::wstring& text) {
    // These properties stay overwritten for a later Execute. MbButton and ShowHelpButton keep
    // their values, so a shortcut can still show a Help button.
    MbIcon = icon;
    MbType = mbtOk;
    MbHandle = rt::Application::Instance().Handle();
    MbText = text;
    MbCaption = MessageLanguage == MlEnglish ? english : chinese;
    Execute();
}

void TkqMessageBox::ShowInformation(const std::wstring& text) {
    ShowShortcut(mbiInformation, L"Information", L"信息", text);
}
void TkqMessageBox::ShowWarning(const std::wstring& text) { ShowShortcut(mbiWarning, L"Warning", L"警告", text); }
void TkqMessageBox::ShowError(const std::wstring& text) { ShowShortcut(mbiError, L"Error", L"错误", text); }

// Bypasses Execute, so no property, ExecResult or AfterExecute is touched.
bool TkqMessageBox::Ask(const std::wstring& text) {
    const wchar_t* caption = MessageLanguage == MlEnglish ? L"Question" : L"询问";
    return rt::SeamMessageBox(rt::Application::Instance().Handle(), text, caption, MB_ICONQUESTION | MB_YESNO) ==
           IDYES;
}

// ---- Event thread ----------------------------------------------------------

namespace detail {
// Shared by shared_ptr, so a run still ending its DoTerminate after the component was freed from
// its own OnTerminate locks a live book.
struct RunBook {
    // The event is manual-reset and starts signalled, because no run is active yet.
    RunBook() : idle(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}
    ~RunBook() {
        if (idle) CloseHandle(idle);
    }
    RunBook(const RunBook&) = delete;
    RunBook& operator=(const RunBook&) = delete;

    std::mutex lock;
    int active = 0;                 // runs not yet through their OnTerminate
    std::atomic<int> inTerminate{0};  // runs inside their OnTerminate now
    TExecuteThread* last = nullptr;
    HANDLE idle;                    // set while no run is active
};
}  // namespace detail

TExecuteThread::TExecuteThread(TkqThread* owner) : FOwner(owner), book_(owner->book_) {
    FreeOnTerminate = true;
    // Taken now: a later change of the component does not reach this run.
    OnTerminate = owner->OnTerminate;
    SetPriority(owner->Priority);
}

void TExecuteThread::Execute() {
    SetThreadPriority(GetCurrentThread(), rt::ThreadPriorityValue(FOwner->Priority));
    // OnStart gets the run and OnExecute gets the component. Both run on the worker thread.
    if (FOwner->OnStart) FOwner->OnStart(this);
    if (FOwner->OnExecute) FOwner->OnExecute(FOwner);
}

void TExecuteThread::DoTerminate() {
    std::shared_ptr<detail::RunBook> book = book_;
    if (OnTerminate) {
        // Mark keeps the run counted in inTerminate for exactly as long as OnTerminate runs, even
        // if it throws.
        Synchronize([this, &book] {
            struct Mark {
                std::atomic<int>& n;
                explicit Mark(std::atomic<int>& c) : n(c) { ++n; }
                ~Mark() { --n; }
            } mark(book->inTerminate);
            OnTerminate(this);
        });
    }
    // From here on the run no longer touches its component.
    std::lock_guard<std::mutex> l(book->lock);
    // last is cleared only if it still names this run, so a newer run's entry survives. When the
    // count drops to zero, the idle event wakes a waiting destructor.
    if (book->last == this) book->last = nullptr;
    if (--book->active == 0) SetEvent(book->idle);
}

TkqThread::TkqThread(rt::TComponent* owner) : rt::TComponent(owner), book_(std::make_shared<detail::RunBook>()) {}

TkqThread::~TkqThread() {
    rt::Application& app = rt::Application::Instance();
    // Hand-overs can be served only on the initialised UI thread. Elsewhere the loop just waits.
    const bool serve = app.Initialized() && app.IsUiThread();
    for (;;) {
        {
            // A run whose OnTerminate is on this very stack (the component
            // freed from its own OnTerminate) is not waited for.
            std::lock_guard<std::mutex> l(book_->lock);
            // Example: two runs are active and one of them is inside its OnTerminate, so 2 − 1 = 1
            // and the loop keeps waiting for the other.
            if (book_->active - book_->inTerminate <= 0) break;
        }
        // Runs block in Synchronize until the UI thread serves them, so waiting without serving
        // would never end. After serving something, the loop re-checks at once; otherwise it waits
        // up to 5 ms on idle.
        if (serve && app.ServeHandOvers()) continue;
        WaitForSingleObject(book_->idle, 5);
    }
}

void TkqThread::Execute() {
    // The run is created before it is counted, so a throwing constructor leaves the book
    // unchanged.
    auto* run = new TExecuteThread(this);  // raises when no thread can be made
    {
        std::lock_guard<std::mutex> l(book_->lock);
        // The run is counted before it starts, so a run that ends at once cannot decrement before
        // this increment.
        ++book_->active;
        ResetEvent(book_->idle);
        book_->last = run;
    }
    run->Start();
}

TExecuteThread* TkqThread::FThread() const {
    std::lock_guard<std::mutex> l(book_->lock);
    return book_->last;
}

int TkqThread::RunningCount() const {
    std::lock_guard<std::mutex> l(book_->lock);
    return book_->active;
}

}  // namespace KqNVCp
