// The importer's window after an import, for a screenshot: shortcuts and
// favourites in a fixture desktop and favourites folder (to programs that
// Wine has), the special folders of the prefix; the summary box is answered
// by the modal seam. Runs until closed.
#include <windows.h>

#include <map>

#include "gd_form.h"
#include "kq_oafile.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

// Answers the fixture desktop and favourites folders for the CSIDLs put in fixture, and asks the
// system's shell folders for every other one.
class PreviewFolders : public gd::ShellFolders {
public:
    std::map<int, std::wstring> fixture;
    gd::SystemShellFolders shell;
    std::string Path(int csidl) override {
        auto it = fixture.find(csidl);
        // For example, Path(gd::kFavorites) gives root's favourites folder without its trailing
        // backslash, converted to ANSI, while a CSIDL not in the map goes to shell.
        return it != fixture.end() ? rt::ToAnsi(it->second) : shell.Path(csidl);
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CoInitialize(nullptr);
    auto& app = rt::Application::Instance();
    app.Initialize(gd::kCaption);
    const std::wstring root = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"gd-preview"));
    const std::wstring desktop = root + L"桌面\\", favorites = root + L"收藏夹\\";
    // ForceDirectories also creates the parents, so root, desktop and favorites exist before any
    // link is written into them.
    for (const std::wstring& f : {root + L"Config", desktop + L"工具", favorites + L"新闻"}) rt::ForceDirectories(f);
    rt::WriteFileAtomic(root + L"Config\\Lists.ini", "");

    KqOaFile::TkqLink link;
    const wchar_t* shortcuts[][3] = {
        {L"记事本.lnk", L"C:\\windows\\notepad.exe", L""},
        {L"写字板.lnk", L"C:\\windows\\system32\\write.exe", L""},
        {L"命令提示符.lnk", L"C:\\windows\\system32\\cmd.exe", L"/k ver"},
        {L"工具\\注册表编辑器.lnk", L"C:\\windows\\regedit.exe", L""},
        {L"工具\\任务管理器.lnk", L"C:\\windows\\system32\\taskmgr.exe", L""},
        {L"旧程序.lnk", L"C:\\不存在\\旧程序.exe", L""},
    };
    // Each row is the link name under desktop, its target and its arguments; the icon is taken
    // from the target. The last row points at a program that does not exist.
    for (auto& s : shortcuts) {
        KqOaFile::LINK_FILE_INFO info;
        info.Target = s[1];
        info.Arguments = s[2];
        info.IconLocation = s[1];
        link.SetLinkInfo(desktop + s[0], info);
    }
    const wchar_t* urls[][2] = {
        {L"主页.url", L"http://www.vantorel.com/"},
        {L"新闻\\新闻网.url", L"http://news.example.com/"},
        {L"新闻\\天气.url", L"http://weather.example.com/"},
    };
    for (auto& u : urls) link.SetUrlInfo(favorites + u[0], {u[1], 0, L"", L""});

    PreviewFolders folders;
    folders.fixture[gd::kDesktopDirectory] = rt::ExcludeTrailingBackslash(desktop);
    folders.fixture[gd::kFavorites] = rt::ExcludeTrailingBackslash(favorites);
    auto* form = new gd::TForm_GD(folders, rt::ToAnsi(root));
    form->Position = ui::FormPosition::Designed;
    form->SetBounds(20, 20, form->Width(), form->Height());
    form->Show();
    // One IDOK is queued before the click so that the import's summary box is answered rather than
    // waiting for a user; the seam is disarmed before the message loop.
    rt::ModalSeam::Push(IDOK);
    form->Button_StartClick();
    rt::ModalSeam::Disarm();
    // Returns once the window is closed; only then are the form and the fixture folder removed.
    int code = app.Run();
    delete form;
    rt::RemoveTree(root);
    CoUninitialize();
    return code;
}
