// Shows the new-shortcut toast for a shortcut to a folder, for the screenshot
// in docs/: prompt_preview.exe. The toast stays until the program is ended;
// the shortcut lives in a temporary folder that is removed at the end.
#include <objbase.h>
#include <windows.h>

#include <string>

#include "launcher/shortcutprompt/shortcut_prompt.h"
#include "runtime/application.h"
#include "runtime/paths.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    CoInitialize(nullptr);
    auto& app = rt::Application::Instance();
    app.Initialize();
    const std::wstring dir = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vrprompt"));
    {
        const std::wstring lnk = dir + L"记事本.lnk";
        KqOaFile::TkqLink writer;
        KqOaFile::LINK_FILE_INFO info;
        // A program with an icon of its own, which the toast shows.
        info.Target = L"C:\\windows\\notepad.exe";
        writer.SetLinkInfo(lnk, info);
        // A plain desktop behind the toast.
        ui::Form desk(L"PromptPreviewDesktop");
        desk.SetBorderStyle(ui::BorderStyle::None);
        desk.Position = ui::FormPosition::Designed;
        desk.SetColor(RGB(58, 110, 165));
        desk.SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        desk.Show();
        vr::ShortcutPrompt prompt(vr::PromptWiring{});
        prompt.ShowShortcutPrompt(lnk);
        if (!prompt.Prompts().empty()) {
            prompt.Prompts()[0]->Timer->SetEnabled(false);
            prompt.Prompts()[0]->OnClosed = [&app](vr::TForm_CL_Prompt&) { app.Terminate(); };
            app.Run();
        }
    }
    rt::RemoveTree(dir);
    CoUninitialize();
    return 0;
}
