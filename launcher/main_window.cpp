#include "launcher/main_window.h"

#include "runtime/application.h"

namespace vr {

MainWindow* g_MainWindow = nullptr;

namespace {

ATOM RegisterMainClass(HINSTANCE inst) {
    static ATOM atom = 0;
    if (atom) return atom;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window once it is created
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"TForm_Vantorel";
    atom = RegisterClassExW(&wc);
    return atom;
}

}  // namespace

MainWindow::~MainWindow() {
    if (g_MainWindow == this) g_MainWindow = nullptr;
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

bool MainWindow::Create() {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    if (!RegisterMainClass(inst)) return false;
    // The close box stays until the tray icon exists: closing ends the
    // launcher for now.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT r{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    hwnd_ = CreateWindowExW(0, L"TForm_Vantorel", kCaption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, inst, nullptr);
    if (!hwnd_) return false;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWindow::WndProc));
    editPathML_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, hwnd_,
                                  nullptr, inst, nullptr);
    g_MainWindow = this;
    return true;
}

void MainWindow::FirstShow() {
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    windowShown_ = true;
}

void MainWindow::ToggleMainWindow() {
    if (windowShown_) {
        windowShown_ = false;
        ShowWindow(hwnd_, SW_HIDE);
    } else {
        ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
        windowShown_ = true;
    }
}

void MainWindow::PopupTrayMenu(int, int) {}

void MainWindow::RunExitSequence() {
    // Nothing to save yet: hide and leave the message loop.
    ShowWindow(hwnd_, SW_HIDE);
    rt::Application::Instance().Terminate(0);
}

void MainWindow::ShowIfHidden() {
    if (!windowShown_) ToggleMainWindow();
}

void MainWindow::PromptNewShortcut() {
    int len = GetWindowTextLengthW(editPathML_);
    std::wstring path(static_cast<size_t>(len) + 1, L'\0');
    len = GetWindowTextW(editPathML_, path.data(), len + 1);
    path.resize(static_cast<size_t>(len > 0 ? len : 0));
    ShowShortcutPrompt(path);
}

void MainWindow::ShowShortcutPrompt(const std::wstring&) {}

void MainWindow::ProcessAddListMailbox() {}

void MainWindow::RebuildCategoryPages() {}

void MainWindow::TurnOffFailedBar() {}

LRESULT CALLBACK MainWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return rt::Guarded<LRESULT>(0, [&]() -> LRESULT {
        auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
        return self->OnMessage(msg, wParam, lParam);
    });
}

LRESULT MainWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_USERPRO:
            DispatchCommand(*this, wParam, lParam);
            return 0;
        case WM_CLOSE:
            RunExitSequence();
            return 0;
        case WM_QUERYENDSESSION:
            RunExitSequence();
            return TRUE;
        default:
            return DefWindowProcW(hwnd_, msg, wParam, lParam);
    }
}

}  // namespace vr
