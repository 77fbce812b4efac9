// Shows the real main window on a configuration folder, for the pictures in
// docs/:   pages_preview.exe CONFIG_FOLDER [--menu | --view-menu | --search TEXT]
// --menu opens the application menu on its first category page, --view-menu
// the view menu, --search searches all categories for TEXT; --page-menu
// and --tray-menu open those menus, --balloon shows the tray balloon;
// --ribbon-page N shows the ribbon's page N as a click on its tab does.
#include <windows.h>

#include <string>

#include "launcher/app/main_window.h"
#include "ui/app_menu.h"
#include "ui/ribbon.h"
#include "runtime/application.h"

namespace {
void CALLBACK EndPreview(HWND, UINT, UINT_PTR, DWORD) { ExitProcess(0); }
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    std::wstring option = argc > 2 ? argv[2] : L"";
    bool menu = option == L"--menu";
    bool viewMenu = option == L"--view-menu";
    auto& app = rt::Application::Instance();
    app.Initialize(L"preview");
    auto* w = new vr::TForm_Vantorel(argv[1]);
    w->Lifecycle().EndProcess = [](UINT) { rt::Application::Instance().Terminate(); };
    w->Show();
    app.ProcessMessages();
    if (menu) {
        dynamic_cast<ui::Ribbon*>(w->FindComponent(L"Ribbon"))->ClickAppButton();
        dynamic_cast<ui::AppMenu*>(w->FindComponent(L"AppMenu"))->SetActivePageIndex(0);
    }
    if (option == L"--ribbon-page" && argc > 3)
        dynamic_cast<ui::Ribbon*>(w->FindComponent(L"Ribbon"))->ClickTab(_wtoi(argv[3]));
    if (viewMenu) PostMessageW(w->Handle(), WM_COMMAND, vr::kCmdViewMenu, 0);
    // Long enough for the picture; then the program ends by itself.
    SetTimer(nullptr, 0, 14000, EndPreview);
    // The menus below are modal: the end timer fires inside their loops.
    if (option == L"--balloon") w->Tray().Balloon(L"添加完成", L"您可以继续添加.", ui::BalloonKind::Info);
    if (option == L"--page-menu" || option == L"--tray-menu") {
        RECT r;
        GetWindowRect(w->Handle(), &r);
        if (option == L"--page-menu") {
            // A right-click on the first list of the first category page.
            dynamic_cast<ui::Ribbon*>(w->FindComponent(L"Ribbon"))->ClickAppButton();
            dynamic_cast<ui::AppMenu*>(w->FindComponent(L"AppMenu"))->SetActivePageIndex(0);
            app.ProcessMessages();
            ui::PageListView* box = w->Pages().Box(vr::kApplication)->View();
            const RECT e = box->ItemRect(0);
            const LPARAM at = MAKELPARAM((e.left + e.right) / 2, (e.top + e.bottom) / 2);
            SendMessageW(box->Handle(), WM_MOUSEMOVE, 0, at);
            SendMessageW(box->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, at);
            SendMessageW(box->Handle(), WM_RBUTTONUP, 0, at);
        } else {
            w->Tray().Menu().Popup(r.right - 40, r.bottom - 40);
        }
    }
    if (option == L"--search" && argc > 3) {
        w->Search().Edit_Search->SetText(argv[3]);
        w->Search().Button_StartSearchClick();  // the count box stays open until the end
    }
    return app.Run();
}
