// Shows the updater in a given state against an in-process server, for
// screenshots: "offer" (the question box) or "progress" (the window during
// a download). Writes the shown window's rectangle "x y w h" to the file
// given with --rect and ends by itself after --quit-after milliseconds.
#include "net/tests/local_server.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <thread>

#include "runtime/application.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/text.h"
#include "updater/package.h"
#include "updater/update_form.h"

namespace {

// Install-record key used only by this tool in place of the real one, so the record it writes and
// deletes leaves any real installation alone.
const wchar_t kKey[] = L"SOFTWARE\\Kq-Vantorel-Look";

// Writes one ASCII line "left top width height"; for left 100, top 50, right 397, bottom 350 it
// writes "100 50 297 300". CREATE_ALWAYS replaces an earlier file.
void WriteRect(const std::wstring& file, HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    std::string t = std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
                    " " + std::to_string(r.bottom - r.top) + "\n";
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, t.data(), static_cast<DWORD>(t.size()), &n, nullptr);
    CloseHandle(h);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // The first argument picks the mode, "offer" when absent; options follow in pairs from the
    // second, so "progress --rect r.txt --quit-after 5000" sets both, and a final option without
    // its value is ignored.
    std::wstring mode = argc > 1 ? argv[1] : L"offer", rectFile = L"look-rect.txt";
    DWORD quitAfter = 8000;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::wstring(argv[i]) == L"--rect") rectFile = argv[i + 1];
        if (std::wstring(argv[i]) == L"--quit-after") quitAfter = static_cast<DWORD>(_wtoi(argv[i + 1]));
    }
    rectFile = rt::FullPathName(rectFile);

    auto& app = rt::Application::Instance();
    app.Initialize(L"update");
    nettest::LocalServer server;
    if (!server.Start()) return 1;
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    std::string package(600 * 1024, 'p');
    // Names build 20020, above the recorded 20019, with an address on this server and the served
    // package's digest, so the check offers and CheckBeforeOffer refuses nothing.
    server.Route("/uploads/VR/VrUpdate.txt",
                 "\xEF\xBB\xBF" "20020^2.0.020|" + base + "/uploads/VR/Update.zip|SHA256:" +
                     rt::ToUtf8(upd::Sha256OfBytes(package)) +
                     "|新版本 2.0.020:;- 列表切换更快;- 修正托盘菜单的位置;- 更新包带校验值");
    server.Route("/uploads/VR/Update.zip", package, 200, true, 10);

    const std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-look"));
    // An empty file serves as the launcher: ReadInstallInfo gives nullopt unless Path plus
    // Filename exists.
    CloseHandle(CreateFileW((folder + L"Kq-Vantorel.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                            nullptr));
    {
        rt::RegKey key;
        key.Open(HKEY_CURRENT_USER, kKey, true);
        // Path keeps its trailing backslash because ReadInstallInfo joins Path and Filename
        // without a separator.
        key.WriteString(L"Path", folder);
        key.WriteString(L"Filename", L"Kq-Vantorel.exe");
        key.WriteString(L"Version", L"2.0.019");
        key.WriteDword(L"VersionInt", 20019);
    }
    upd::UpdaterSettings s = upd::ProgramSettings();
    s.serverUrl = rt::FromUtf8(base);
    s.recordKey = kKey;
    s.localCopy = folder + L"VrUpdate.upd";

    // Ends the program after the given time, whatever it shows.
    std::thread([quitAfter, folder] {
        Sleep(quitAfter);
        // Clean-up happens here because ExitProcess ends the process without returning to
        // wWinMain.
        rt::DeleteRegTree(HKEY_CURRENT_USER, kKey);
        rt::RemoveTree(folder);
        ExitProcess(0);
    }).detach();

    upd::TForm_Update form(s);
    if (mode == L"offer") {
        // Polls up to 200 times, 50 ms apart (about 10 s), for a standard dialog with the question
        // caption; the 300 ms pause lets it paint before its rectangle is taken.
        std::thread([rectFile] {
            for (int i = 0; i < 200; ++i) {
                if (HWND box = FindWindowW(L"#32770", L"询问")) {
                    Sleep(300);
                    WriteRect(rectFile, box);
                    return;
                }
                Sleep(50);
            }
        }).detach();
        form.FormCreate();
        return 0;
    }
    rt::ModalSeam::Push(IDYES);  // the offer
    if (!form.FormCreate()) return 1;
    form.Show();
    form.Button_Updata->Click();
    app.Queue([&] {});
    std::thread([&form, rectFile] {
        Sleep(2500);
        WriteRect(rectFile, form.Handle());
    }).detach();
    // Keeps the form open when the update run ends, so only the quit thread ends the program.
    form.OnEndProgram = [] {};
    app.Run();
    return 0;
}
