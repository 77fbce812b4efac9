// Shows the About box, with the about text of the Floating.dll beside this
// program, for the screenshot in docs/ (tools/shoot_about.sh). The floating
// window stays up beside it.
#include <windows.h>

#include "launcher/floating/about_form.h"
#include "launcher/floating/floating_client.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "skin/icons.h"

namespace {
void CALLBACK EndPreview(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }
}  // namespace

// about_preview.exe [SECONDS]: with a number, it ends by itself after that long.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR args, int) {
    skin::GdiplusSession gdiplus;
    vr::FloatingClient floating;
    floating.LoadFloatingWindow(rt::ProgramFolder() + L"Floating.dll");
    auto* about = new vr::TForm_About([&] { return floating.GetFloatingAbout(); });
    about->OnClose = [](ui::Form&, ui::CloseAction&) { PostQuitMessage(0); };
    about->Show();
    if (const int seconds = args ? _wtoi(args) : 0; seconds > 0)
        SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, EndPreview);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}
