// Shows the real main window on a configuration folder with the item menu
// open or the rename prompt up, for the pictures in docs/:
//   editing_preview.exe CONFIG_FOLDER --item-menu | --rename
#include <windows.h>

#include <string>

#include "launcher/editing/editing_menus.h"
#include "launcher/app/main_window.h"
#include "runtime/application.h"

namespace {
void CALLBACK EndPreview(HWND, UINT, UINT_PTR, DWORD) { ExitProcess(0); }
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    std::wstring mode = argv[2];
    auto& app = rt::Application::Instance();
    app.Initialize(L"preview");
    auto* w = new vr::TForm_Vantorel(argv[1]);
    w->Lifecycle().EndProcess = [](UINT) { rt::Application::Instance().Terminate(); };
    w->Show();
    // The picture is taken while the menu or the prompt is up; then the
    // program ends by itself.
    SetTimer(nullptr, 0, 14000, EndPreview);
    for (int i = 0; i < 30; ++i) {
        app.ProcessMessages();
        Sleep(50);
    }
    if (w->View().List().Count() > 0) w->View().List().SetItemIndex(0);
    app.ProcessMessages();
    if (mode == L"--item-menu") {
        RECT r{};
        GetWindowRect(w->View().List().Handle(), &r);
        w->ItemMenu().Menu()->Popup(r.left + 120, r.top + 40);
    } else if (mode == L"--rename") {
        PostMessageW(w->Handle(), WM_COMMAND, vr::editing::kCmdRename2, 0);
    }
    return app.Run();
}
