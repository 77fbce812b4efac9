#pragma once
// The application object: the UI thread's message loop, a hidden application
// window, the hand-over of work from worker threads to the UI thread, and the
// default error report for exceptions that reach an event boundary.
#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace rt {

// An error with a UTF-16 message, as the program's own code raises them.
class Exception : public std::exception {
public:
    explicit Exception(std::wstring message);
    const std::wstring& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::wstring message_;
    std::string utf8_;
};

class Application {
public:
    static Application& Instance();

    // Binds the application to the calling thread (the UI thread) and creates
    // its hidden window and the hand-over window. Safe to call twice.
    void Initialize(const std::wstring& title = L"");
    bool Initialized() const { return uiThread_ != 0; }

    HWND Handle() const { return appWindow_; }  // hidden top-level window
    DWORD UiThreadId() const { return uiThread_; }
    bool IsUiThread() const { return GetCurrentThreadId() == uiThread_; }
    const std::wstring& Title() const { return title_; }

    // Runs the message loop until Terminate() (or WM_QUIT); returns its code.
    int Run();
    void Terminate(int exitCode = 0);
    bool Terminated() const { return terminated_; }
    // One pass over the queued messages.
    void ProcessMessages();

    // Runs fn on the UI thread and waits for it (direct call on the UI
    // thread). An exception in fn goes to the error report, not to the caller.
    void Synchronize(const std::function<void()>& fn);
    // Queues fn for the UI thread without waiting.
    void Queue(std::function<void()> fn);
    // Runs pending hand-overs only (no other messages); true if any ran.
    bool ServeHandOvers();

    // The default error report; replaceable (tests install their own).
    std::function<void(const std::wstring& message)> OnException;
    void HandleException(std::exception_ptr e);

    // Per-message hook used by modeless dialogs and the like (IsDialogMessage).
    std::function<bool(MSG&)> PreTranslate;

private:
    Application() = default;
    static LRESULT CALLBACK HandOverProc(HWND, UINT, WPARAM, LPARAM);
    void RunQueued();

    DWORD uiThread_ = 0;
    HWND appWindow_ = nullptr;
    HWND handOver_ = nullptr;
    bool terminated_ = false;
    int exitCode_ = 0;
    std::wstring title_;
};

// Text of an exception for reports: std::exception's what() in the ANSI code
// page, or a generic text.
std::wstring ExceptionText(std::exception_ptr e);

// Runs fn at a boundary where Windows calls us (window procedure, callback):
// an exception never unwinds past it; it goes to the error report and the
// fallback value is returned.
template <typename R, typename F>
R Guarded(R fallback, F&& fn) noexcept {
    try {
        return fn();
    } catch (...) {
        try {
            Application::Instance().HandleException(std::current_exception());
        } catch (...) {
        }
        return fallback;
    }
}
template <typename F>
void GuardedVoid(F&& fn) noexcept {
    try {
        fn();
    } catch (...) {
        try {
            Application::Instance().HandleException(std::current_exception());
        } catch (...) {
        }
    }
}

}  // namespace rt
