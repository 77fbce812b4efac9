// Shows the tools window's log panel, recycle bin, file information or batch
// add over sample data, for the screenshots in docs/:
// tools_preview.exe log|bin|info|batch. Everything lives in a temporary
// folder that is removed at the end.
#include <windows.h>

#include <string>

#include "launcher/tools/process_unit.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

// Host for the run log that keeps the log switch in its own field and drops box enabling and
// balloons, so nothing but the tools window appears while the preview runs.
struct PreviewHost : vr::RunLogHost {
    bool on = true;
    bool LogEnabled() const override { return on; }
    void SetLogEnabled(bool v) override { on = v; }
    void SetLogBoxEnabled(bool) override {}
    void ShowBalloon(const std::wstring&, const std::wstring&, bool) override {}
};

}  // namespace

// Builds a run log, item store, recycle bin and tools form in a new temporary folder, fills them
// with sample rows, shows the panel whose word appears in the command line, and removes the folder
// afterwards.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR cmd, int) {
    auto& app = rt::Application::Instance();
    app.Initialize();
    const std::wstring dir = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vrtools"));
    // cmd may be null; an empty text matches no word and falls through to the log viewer.
    const std::wstring what = cmd ? cmd : L"";
    // Computed here but only consulted after "tasks", "lists", "info" and "batch" have all failed
    // to match, so an argument such as "info bin" shows the file information panel.
    const bool bin = what.find(L"bin") != std::wstring::npos;
    {
        // The inner block makes the form, store and log go out of scope before the folder they
        // write into is removed.
        PreviewHost host;
        vr::RunLogDatabase::Options o;
        o.liveFile = dir + L"VrLog.db";
        o.backupFolder = dir + L"DB\\";
        vr::RunLogDatabase log(o, &host);
        vr::ItemStore store(dir + L"Lists.ini");
        // The store writes its rows through the adapter, the bin writes through the same adapter,
        // and the store is then pointed back at the bin.
        vr::RunLogForStore forStore(log, host);
        store.SetRunLog(&forStore);
        vr::RecycleBinStore recycle(store, &forStore);
        store.SetRecycleBin(&recycle);
        vr::TForm_Process form(log, recycle);
        // Opened first so Connection() has a database in which the earlier day tables can be
        // created.
        log.OpenLogDatabase();
        SYSTEMTIME t;
        GetLocalTime(&t);
        db::Connection& c = log.Connection();
        // One table for each of days 3, 2 and 1 of the current month, named by DayTableName, so
        // the log viewer has past days to list beside today.
        for (int d = 3; d >= 1; --d) {
            SYSTEMTIME past = t;
            past.wDay = static_cast<WORD>(d);
            c.Execute(L"CREATE TABLE IF NOT EXISTS " + db::QuoteIdentifier(vr::DayTableName(past)) +
                      L" (Id integer PRIMARY KEY, Date varchar(20), Memo varchar(255))");
        }
        log.OpenLogDatabase();
        const std::wstring win = L"C:\\windows\\";
        log.WriteRunLog(L";分类内创建了列表", L"应用-启动项目 创建了列表: 常用工具");
        log.WriteRunLog(L";列表内添加启动项目", L"应用-启动项目 常用工具 增加了 - " + win + L"notepad.exe");
        log.WriteRunLog(L";执行启动项目", win + L"notepad.exe ");
        log.WriteRunLog(L";执行启动项目", win + L"regedit.exe ");
        log.WriteRunLog(L";列表内添加启动项目", L"网页-启动项目 网站 增加了 - http://www.example.com/");
        log.WriteRunLog(L";删除启动项目", L"常用工具 - 启动项目删除放入了回收站.");
        log.WriteRunLog(L";添加列表到软件启动显示", L"→常用工具");
        log.WriteRunLog(L";执行启动项目", win + L"explorer.exe /e,C:\\");

        // Four bin entries, each with its origin as "kind|list"; only explorer carries arguments.
        for (auto [name, origin] : {std::pair{L"notepad", L"应用-启动项目|常用工具"},
                                    std::pair{L"regedit", L"应用-启动项目|系统"},
                                    std::pair{L"winhlp32", L"应用-启动项目|系统"},
                                    std::pair{L"explorer", L"应用-启动项目|常用工具"}})
            recycle.AddToRecycleBin(vr::TCutData{name, win + name + L".exe", name == std::wstring(L"explorer") ? L"/e,C:\\" : L"", L""},
                                    origin);
        // Unchecks the row at index 2 so the bin shows both checked and unchecked rows.
        form.RecList->SetChecked(2, false);
        form.Items = &store;

        // Only the show lists come from a file; the lists they refer to are given as in-memory
        // text.
        rt::WriteFileAtomic(dir + L"Config.ini",
                            rt::ToAnsi(L"[ShowList]\r\n常用工具=常用工具\r\n网站=网站\r\n系统=系统\r\n下载=下载\r\n"));
        vr::ConfigStore config(dir + L"Config.ini");
        rt::IniStore lists;
        lists.SetText(L"[Application]\r\n常用工具=常用工具\r\n系统=系统\r\n[Web]\r\n网站=网站\r\n"
                      L"[Directory]\r\n下载=下载\r\n");
        form.AttachShowLists(config, lists);
        // Sample tasks; the clock keeps them from starting until the window closes.
        auto add = [&](const wchar_t* name, const std::wstring& path, const wchar_t* time) {
            // Fills the same edits a user would and presses Add, so each task goes through the
            // form's own validation.
            form.Edit_Path->SetText(path);
            form.Edit_Name->SetText(name);
            form.Edit_Time->SetText(time);
            form.Button_AddClick();
        };
        add(L"记事本", win + L"notepad.exe", L"23:59:01");
        add(L"注册表", win + L"regedit.exe", L"23:59:02");
        add(L"网站", L"http://www.example.com/", L"23:59:03");
        // Leaves the second task switched off for contrast.
        form.TimeTaskList->SetChecked(1, false);

        // The words are tested in this order by substring, so the first word that matches decides
        // the panel.
        if (what.find(L"tasks") != std::wstring::npos)
            form.ShowTimedTasks(vr::TCutData{L"资源管理器", win + L"explorer.exe", L"/e,C:\\", L""});
        else if (what.find(L"lists") != std::wstring::npos)
            form.ShowShowListEditor();
        else if (what.find(L"info") != std::wstring::npos) {
            form.ShowVersionInfo(win + L"system32\\kernel32.dll");
            form.ShowFileDetails(dir + L"Lists.ini", false);
            form.ShowFileInfoPanel();
        } else if (what.find(L"batch") != std::wstring::npos) {
            store.AddList(vr::kApplication, L"常用工具", L"", L"");
            store.AddList(vr::kApplication, L"系统", L"", L"");
            KqOaFile::LINK_FILE_INFO link;
            link.Target = win + L"notepad.exe";
            link.IconLocation = win + L"notepad.exe";
            form.AddBatchRow(L"记事本", link);
            link.Target = win + L"regedit.exe";
            link.Arguments = L"/m";
            // The link struct is reused: the icon is cleared so this row has none, while Target
            // and Arguments are overwritten for it.
            link.IconLocation.clear();
            form.AddBatchRow(L"注册表编辑器", link);
            KqOaFile::LINK_FILE_INFO web;
            web.Target = L"http://www.example.com/";
            web.IconLocation = L"C:\\Icons\\site.ico";
            form.AddBatchRow(L"示例网站", web);
            form.ShowBatchAddPanel();
            // Only this branch runs the application loop itself; hiding the form ends the loop
            // through Terminate.
            form.OnHide = [&app](ui::Form&) { app.Terminate(); };
            app.Run();
        } else if (bin)
            form.ShowRecycleBin();
        else
            form.ShowLogViewer();
    }
    // Deletes the temporary folder together with VrLog.db, Lists.ini, Config.ini and the DB
    // subfolder written under it.
    rt::RemoveTree(dir);
    return 0;
}
