/*
 * Implements the application singleton. Initialize binds it to the calling thread and makes a
 * hidden top-level window and a message-only hand-over window. Synchronize and Queue push work
 * onto a shared queue under a lock and post kHandOverMessage. The UI thread's loop (Run or
 * ProcessMessages) dispatches that message to HandOverProc, and ServeHandOvers runs each item
 * through GuardedVoid, signalling the event of a worker that waits. Exceptions that reach a
 * boundary become text through ExceptionText and go to OnException or a message box.
 */
#include "runtime/application.h"

#include <deque>
#include <memory>
#include <mutex>

#include "runtime/modal_seam.h"
#include "runtime/text.h"

namespace rt {

namespace {

// Each post makes HandOverProc drain the whole queue, so one message may serve several items and a
// later message may find the queue empty.
constexpr UINT kHandOverMessage = WM_APP + 0x3F1;

struct HandOver {
    std::function<void()> fn;
    HANDLE done = nullptr;  // set when a worker waits for it
};

// Shared by all threads, but held only to push or pop an item and never while one runs, so fn may
// itself call Queue.
std::mutex g_queueLock;
std::deque<std::shared_ptr<HandOver>> g_queue;

LRESULT CALLBACK AppWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

}  // namespace

Exception::Exception(std::wstring message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

Application& Application::Instance() {
    static Application app;
    return app;
}

void Application::Initialize(const std::wstring& title) {
    // A second call returns here, keeping the first title and windows.
    if (uiThread_ != 0) return;
    uiThread_ = GetCurrentThreadId();
    title_ = title;
    HINSTANCE inst = GetModuleHandleW(nullptr);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = AppWindowProc;
    wc.hInstance = inst;
    wc.lpszClassName = L"TApplication";
    RegisterClassExW(&wc);
    appWindow_ = CreateWindowExW(0, L"TApplication", title_.c_str(),
                                 WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                 0, 0, 0, 0, nullptr, nullptr, inst, nullptr);

    WNDCLASSEXW hc{};
    hc.cbSize = sizeof(hc);
    hc.lpfnWndProc = HandOverProc;
    hc.hInstance = inst;
    hc.lpszClassName = L"VantorelHandOver";
    RegisterClassExW(&hc);
    handOver_ = CreateWindowExW(0, L"VantorelHandOver", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                inst, nullptr);
}

int Application::Run() {
    MSG msg;
    while (!terminated_) {
        BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        // On WM_QUIT GetMessageW returns 0, and wParam carries the code given to PostQuitMessage
        // or PostThreadMessageW.
        if (r == 0) {
            terminated_ = true;
            exitCode_ = static_cast<int>(msg.wParam);
            break;
        }
        // -1 is a failure of GetMessageW; the loop ends with the exit code it already has.
        if (r == -1) break;
        if (PreTranslate && PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return exitCode_;
}

void Application::Terminate(int exitCode) {
    terminated_ = true;
    exitCode_ = exitCode;
    // From a worker, WM_QUIT goes to the UI thread's queue; before Initialize (uiThread_ 0) only
    // the flag is set.
    if (IsUiThread())
        PostQuitMessage(exitCode);
    else if (uiThread_)
        PostThreadMessageW(uiThread_, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

void Application::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A WM_QUIT removed here would be lost to Run, so its code is recorded now.
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            exitCode_ = static_cast<int>(msg.wParam);
            break;
        }
        if (PreTranslate && PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Application::Synchronize(const std::function<void()>& fn) {
    if (!fn) return;
    // Before Initialize there is no UI thread to hand to, so fn runs on the caller.
    if (uiThread_ == 0 || IsUiThread()) {
        GuardedVoid(fn);
        return;
    }
    auto item = std::make_shared<HandOver>();
    item->fn = fn;
    item->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        std::lock_guard<std::mutex> lock(g_queueLock);
        g_queue.push_back(item);
    }
    // The wait ends only once the UI thread pumps messages or calls ServeHandOvers.
    PostMessageW(handOver_, kHandOverMessage, 0, 0);
    WaitForSingleObject(item->done, INFINITE);
    CloseHandle(item->done);
}

void Application::Queue(std::function<void()> fn) {
    if (!fn) return;
    auto item = std::make_shared<HandOver>();
    item->fn = std::move(fn);
    {
        std::lock_guard<std::mutex> lock(g_queueLock);
        g_queue.push_back(item);
    }
    // Before Initialize nothing is posted; the item waits for ServeHandOvers or a later post.
    if (handOver_) PostMessageW(handOver_, kHandOverMessage, 0, 0);
}

bool Application::ServeHandOvers() {
    bool any = false;
    for (;;) {
        std::shared_ptr<HandOver> item;
        {
            std::lock_guard<std::mutex> lock(g_queueLock);
            // The lock is let go before fn runs; items fn queues are served in this same pass.
            if (g_queue.empty()) break;
            item = g_queue.front();
            g_queue.pop_front();
        }
        any = true;
        GuardedVoid(item->fn);
        // Set even when fn threw, since GuardedVoid caught it, so a waiting worker is released
        // either way.
        if (item->done) SetEvent(item->done);
    }
    return any;
}

void Application::RunQueued() { ServeHandOvers(); }

LRESULT CALLBACK Application::HandOverProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == kHandOverMessage) {
        Instance().RunQueued();
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

std::wstring ExceptionText(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const Exception& x) {
        return x.Message();
    } catch (const std::exception& x) {
        std::string_view s = x.what();
        // With MB_ERR_INVALID_CHARS the size query returns 0 for bytes that are not valid UTF-8,
        // so UTF-8 text such as rt::Exception's what() decodes as UTF-8 and anything else falls
        // back to the ANSI code page.
        if (!s.empty() &&
            MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                                nullptr, 0) > 0)
            return FromUtf8(s);
        return FromAnsi(s);
    } catch (...) {
    }
    // A null pointer, or an exception of any other type, gets this fixed text.
    return L"未知错误";
}

void Application::HandleException(std::exception_ptr e) {
    std::wstring text = ExceptionText(e);
    if (OnException) {
        OnException(text);
        return;
    }
    // Without a handler, a modal box owned by the hidden window shows the text, under the title or
    // under a fixed caption when the title is empty.
    SeamMessageBox(appWindow_, text, title_.empty() ? L"错误" : title_, MB_OK | MB_ICONERROR);
}

}  // namespace rt
