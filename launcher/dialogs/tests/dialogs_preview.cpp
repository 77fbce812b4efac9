// Shows one view of the add-item dialog or the new-list dialog over sample
// lists, for the screenshots in docs/:
//   dialogs_preview.exe app|web|dir|search|process|new
// Everything lives in a temporary folder that is removed at the end.
#include <windows.h>

#include <string>

#include "launcher/dialogs/add_item_form.h"
#include "launcher/dialogs/new_list_form.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

// The host holds a real ItemStore over the sample file, but no list has a row view and no browser
// is known. Every question is answered no and every notice or page request is dropped, so the
// dialogs can be shown without the main window.
struct PreviewHost : vr::AddDialogHost {
    explicit PreviewHost(const std::wstring& file) : store(file) {}
    vr::ItemStore store;
    vr::ItemStore& Store() override { return store; }
    vr::ItemRows* RowsFor(const std::wstring&) override { return nullptr; }
    std::wstring DefaultBrowser() override { return L""; }
    bool AskMain(const std::wstring&) override { return false; }
    void WarnMain(const std::wstring&) override {}
    void InformMain(const std::wstring&) override {}
    void ShowAddedBalloon() override {}
    void ShowNewListDialog() override {}
    void AddCategoryPage(unsigned, const std::wstring&, const std::wstring&, const std::wstring&) override {}
};

}  // namespace

// The whole command line names the view, and a null one means "app". Any other text than app, web,
// dir or new, the empty line included, shows the super-add search page.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR cmd, int) {
    auto& app = rt::Application::Instance();
    app.Initialize();
    const std::wstring dir = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vrdialogs"));
    const std::wstring what = cmd ? cmd : L"app";
    rt::WriteFileAtomic(dir + L"Lists.ini", rt::ToAnsi(L"[Application]\r\n常用工具=常用工具\r\n游戏=游戏\r\n[Web]\r\n"
                                                       L"网站收藏=网站收藏\r\n[Directory]\r\n工作目录=工作目录\r\n"));
    {
        // The forms live in this inner scope, so they are destroyed before the temporary folder is
        // removed.
        PreviewHost host(dir + L"Lists.ini");
        vr::TForm_AddItem add(host);
        vr::TForm_New fresh(host);
        const std::wstring win = L"C:\\windows\\";
        if (what == L"app") {
            add.Edit_AppPath->SetText(win + L"notepad.exe");
            add.Edit_AppName->SetText(L"记事本");
            add.Edit_AppArg->SetText(L"readme.txt");
            add.ShowAddApp(L"游戏");
        } else if (what == L"web") {
            add.Edit_URL->SetText(L"www.example.com");
            add.Edit_WebName->SetText(L"示例网站");
            add.ShowAddWeb(L"网站收藏");
        } else if (what == L"dir") {
            add.Edit_DirPath->SetText(win);
            add.Edit_DirName->SetText(L"windows");
            add.ShowAddDir(L"工作目录");
        } else if (what == L"new") {
            fresh.Show();
            fresh.Edit_Name->SetText(L"办公软件");
            fresh.Edit_Note->SetText(L"每天都用的工具");
            // The new-list form is shown without waiting, so Run's message loop keeps the process
            // alive until it ends.
            app.Run();
        } else {
            // Set up with every box answered, the found rows from the top of
            // the Windows folder; then shown for real.
            rt::ModalSeam::Arm();
            // The seam is armed while the page is set up, so the boxes raised during setup, such
            // as the found count, are answered without showing.
            add.ShowSuperAdd();
            // Stopping at the first folder change keeps only the files at the top of the Windows
            // folder.
            add.kqFindfile->OnFolderChange = [&](const std::wstring&) { add.Button_StopClick(); };
            add.StartSearch(win);
            rt::ModalSeam::Disarm();
            if (what == L"process") {
                // Page 1 is the process page; its list is filled before the dialog is shown.
                add.Page_FindApp->SetActivePageIndex(1);
                add.ProssesListShow();
            }
            add.ShowModal();
        }
    }
    rt::RemoveTree(dir);
    return 0;
}
