// Shows the tools window's plug-in editor with two of our test plug-ins
// installed, for the screenshot in docs/: plugins_preview.exe. Everything
// lives in a temporary folder that is removed at the end.
#include <windows.h>

#include <string>

#include "launcher/plugins/plugin_feature.h"
#include "launcher/tools/process_unit.h"
#include "plugin_fixture.h"
#include "runtime/application.h"
#include "runtime/paths.h"

namespace {

// A run-log host with logging off and balloons and toggles that do nothing, so the preview writes
// no run log and shows no notices.
struct PreviewHost : vr::RunLogHost {
    bool LogEnabled() const override { return false; }
    void SetLogEnabled(bool) override {}
    void SetLogBoxEnabled(bool) override {}
    void ShowBalloon(const std::wstring&, const std::wstring&, bool) override {}
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    auto& app = rt::Application::Instance();
    app.Initialize();
    // Every file the preview makes lives under this folder: the log database, the lists, the
    // config and the plug-ins.
    const std::wstring dir = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vrplugins"));
    {
        PreviewHost host;
        vr::RunLogDatabase::Options o;
        o.liveFile = dir + L"VrLog.db";
        o.backupFolder = dir + L"DB\\";
        vr::RunLogDatabase log(o, &host);
        vr::ItemStore store(dir + L"Lists.ini");
        vr::RecycleBinStore recycle(store, nullptr);
        vr::TForm_Process form(log, recycle);

        const std::wstring plugins = dir + L"Plugins\\";
        vr::ConfigStore config(dir + L"Config.ini");
        // Two copies of the test plug-in are staged under different file names, each with its own
        // texts, so the editor lists two entries.
        plugtest::Stage(plugins, L"VrPlugRecorder", L"RowRecorder.dll", L"记录选中的启动项目",
                        L"把选中的启动项目的名称、路径和参数记录到插件目录下的文件中. 版本 1.0");
        plugtest::Stage(plugins, L"VrPlugRecorder", L"CopyPath.dll", L"复制路径到剪贴板", L"复制路径");
        // Each key names a staged file and holds the same text the stage was given.
        config.Change([](rt::IniStore& ini) {
            ini.WriteString(vr::kPluginsSection, L"RowRecorder.dll", L"记录选中的启动项目");
            ini.WriteString(vr::kPluginsSection, L"CopyPath.dll", L"复制路径到剪贴板");
        });

        ui::ImageList icons(nullptr);
        ui::PopupMenu menu(nullptr);
        // The plug-in entries go under this "插件" item of a menu that is never shown.
        ui::MenuItem* entries = menu.Items().Add(L"插件");
        ui::OpenDialog dialog(nullptr);
        vr::PluginWiring w;
        w.application = app.Handle();
        w.programFolder = dir;
        w.config = &config;
        w.menu = entries;
        w.icons = &icons;
        w.openDialog = &dialog;
        w.messages = form.kqMessageBox;
        vr::PluginFeature feature(std::move(w));
        feature.LoadPlugins();
        feature.BuildEditor(form.Panel_Plug);
        // The form calls this hook when the editor shows; it fills the plug-in list from the
        // loaded plug-ins.
        form.OnShowPluginEditor = [&] {
            feature.FillPluginList();
            feature.Plug_ListChange();
        };
        form.ShowPluginEditor();
        // The host is freed while the config, form and log still exist; they are destroyed when
        // the block ends.
        feature.FreeHost();
    }
    // Removed only after every object using its files has gone with the block.
    rt::RemoveTree(dir);
    return 0;
}
