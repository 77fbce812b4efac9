// The plug-in feature over real controls and our test plug-ins: loading
// the enabled plug-ins from the folder beside the program, running one on
// the selected rows with its log rows, and the editor's add, delete and
// clear with their effects on the menu, the host and Config.ini.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <set>

#include "dpi_fit.h"
#include "launcher/plugins/plugin_feature.h"
#include "launcher/store/tests/store_fakes.h"
#include "plugin_fixture.h"
#include "runtime/application.h"
#include "runtime/modal_seam.h"
#include "ui/skinned.h"

namespace {

using namespace plugtest;

using vtest::FakeLog;

// Each test builds a form with a four-row report view, a plug-in menu item, an image list, a panel
// and a dialog, and keeps a Config.ini in a temporary program folder. The feature itself is built
// on first use.
class PluginFeatureTest : public testing::Test {
protected:
    void SetUp() override {
        // The expected plug-in texts are byte strings in code page 936, so set-up fails on any
        // other system code page.
        ASSERT_EQ(GetACP(), 936u);
        rt::Application::Instance().Initialize();
        program_ = tmp_.path + L"app\\";
        ASSERT_TRUE(rt::ForceDirectories(program_ + L"Config"));
        form_ = std::make_unique<ui::Form>(L"VrPluginTestForm");
        icons_ = new ui::ImageList(form_.get());
        menu_ = new ui::PopupMenu(form_.get());
        plugins_ = menu_->Items().Add(L"插件");
        view_ = new ui::ListView(form_.get());
        view_->SetViewStyle(ui::ViewStyle::Report);
        view_->SetMultiSelect(true);
        for (const wchar_t* c : {L"名称", L"路径", L"参数", L"图标"}) view_->AddColumn(c, 80);
        view_->AddRow(L"记事本", {L"C:\\windows\\notepad.exe", L"a.txt", L""}, 3);
        view_->AddRow(L"主页", {L"http://example.test/", L"IE", L"web.ico"}, 4);
        view_->AddRow(L"工具", {L"D:\\工具", L"", L""}, 5);
        view_->AddRow(L"第四", {L"E:\\x.exe", L"", L""}, 6);
        panel_ = new ui::Panel(form_.get());
        panel_->SetBounds(0, 0, 520, 360);
        dialog_ = new ui::OpenDialog(form_.get());
        messages_ = new KqNVCp::TkqMessageBox(form_.get());
        config_ = std::make_unique<vr::ConfigStore>(program_ + L"Config\\Config.ini");
        // From here on, tests queue answers with Push and read what was asked with Requests.
        rt::ModalSeam::Arm();
    }
    void TearDown() override {
        // The feature goes first, before the seam is disarmed and before the form that owns the
        // controls it was given.
        feature_.reset();
        rt::ModalSeam::Disarm();
        form_.reset();
    }

    // Built lazily, so a test can install plug-ins and edit Config.ini first. The wiring points at
    // the fixture's controls, store and log, and the editor is built in panel_ at once.
    vr::PluginFeature& Feature() {
        if (!feature_) {
            vr::PluginWiring w;
            w.application = rt::Application::Instance().Handle();
            w.programFolder = program_;
            w.config = config_.get();
            w.menu = plugins_;
            w.icons = icons_;
            w.view = view_;
            // AddRow gave rows 0..3 the images 3..6, so the run test expects ImageIndex to be the
            // row plus 3.
            w.rowImage = [this](int row) { return view_->Row(row).image; };
            // category and log are read on each call, so a test can clear category_ or turn
            // logging off between clicks.
            w.category = [this] { return category_; };
            w.log = [this] { return &log_; };
            w.openDialog = dialog_;
            w.messages = messages_;
            feature_ = std::make_unique<vr::PluginFeature>(std::move(w));
            feature_->BuildEditor(panel_);
        }
        return *feature_;
    }
    std::wstring PluginDir() { return program_ + L"Plugins\\"; }
    // A recorder in the plug-in folder, enabled in Config.ini under its file name.
    std::wstring Install(const std::wstring& file, const std::wstring& name, bool icon = true,
                         const wchar_t* built = L"VrPlugRecorder") {
        // Every installed recorder writes to the one shared calls file, which SharedCalls reads
        // back.
        std::wstring path = Stage(PluginDir(), built, file, name, L"关于" + name, shared_, icon);
        // The key is the bare file name, so sub\d.dll is enabled as d.dll.
        config_->Change([&](rt::IniStore& ini) { ini.WriteString(L"Plugins", rt::ExtractFileName(file), name); });
        return path;
    }
    std::vector<std::wstring> Captions() {
        std::vector<std::wstring> c;
        for (int i = 0; i < plugins_->Count(); ++i) c.push_back(plugins_->Item(i)->Caption());
        return c;
    }
    // The calls of every recorder installed with Install, in order.
    std::vector<std::map<std::string, std::string>> SharedCalls(const char* verb) {
        std::vector<std::map<std::string, std::string>> r;
        // rfind from position 0 only matches at the start, so this keeps the lines whose verb
        // begins with verb.
        for (auto& line : Calls(shared_))
            if (line.rfind(verb, 0) == 0) r.push_back(Fields(line));
        return r;
    }
    std::wstring ConfigOnDisk() {
        rt::IniStore disk(program_ + L"Config\\Config.ini");
        std::wstring text;
        // A fresh IniStore reads the file on disk and not the store in memory, and each key=value
        // line is followed by ";".
        for (auto& line : disk.ReadSectionValues(L"Plugins")) text += line + L";";
        return text;
    }

    TempFolder tmp_;
    std::wstring program_;
    // Declared after tmp_, so tmp_.path is already set when this path is formed.
    std::wstring shared_ = tmp_.path + L"calls.txt";
    std::unique_ptr<ui::Form> form_;
    ui::ImageList* icons_ = nullptr;
    ui::PopupMenu* menu_ = nullptr;
    ui::MenuItem* plugins_ = nullptr;
    ui::ListView* view_ = nullptr;
    ui::Panel* panel_ = nullptr;
    ui::OpenDialog* dialog_ = nullptr;
    KqNVCp::TkqMessageBox* messages_ = nullptr;
    std::unique_ptr<vr::ConfigStore> config_;
    FakeLog log_;
    std::wstring category_ = L"应用-启动项目";
    std::unique_ptr<vr::PluginFeature> feature_;
};

TEST_F(PluginFeatureTest, StartLoadsTheEnabledPluginsBesideTheProgramOnly) {
    Install(L"a.dll", L"甲插件");
    Install(L"sub\\d.dll", L"丁插件", false);  // a subfolder counts, under its bare file name
    // Staged in the plug-in folder but never written to Config.ini, so it must not load.
    Stage(PluginDir(), L"VrPlugRecorder", L"nokey.dll", L"无键", L"", shared_);
    Install(L"empty.dll", L"空值");
    // The key stays in the section but its value is blanked, and the test expects it to be
    // skipped.
    config_->Change([](rt::IniStore& ini) { ini.WriteString(L"Plugins", L"empty.dll", L""); });
    // One in the current directory's Plugins\, with a key: never looked at.
    std::wstring elsewhere = tmp_.path + L"cwd\\";
    Stage(elsewhere + L"Plugins\\", L"VrPlugRecorder", L"cwd.dll", L"别处", L"", shared_);
    config_->Change([](rt::IniStore& ini) { ini.WriteString(L"Plugins", L"cwd.dll", L"别处"); });
    std::wstring oldCwd = rt::CurrentDirectory();
    ASSERT_TRUE(rt::SetCurrentDirectoryPath(elsewhere));
    Feature().LoadPlugins();
    // The old directory is restored before the checks, so a failing check does not leave it
    // changed.
    rt::SetCurrentDirectoryPath(oldCwd);

    std::vector<std::wstring> got = Captions();
    // Compared as sets, because the test does not fix the load order.
    EXPECT_EQ(std::set<std::wstring>(got.begin(), got.end()), (std::set<std::wstring>{L"甲插件", L"丁插件"}));
    ASSERT_EQ(plugins_->Count(), 2);
    ASSERT_NE(Feature().Host(), nullptr);
    for (int i = 0; i < 2; ++i) {
        ui::MenuItem* e = plugins_->Item(i);
        // For each menu entry, the index the feature resolves must equal its host index, and the
        // host's name must match the caption.
        EXPECT_EQ(Feature().PluginIndexOf(*e), i);
        EXPECT_EQ(Feature().Host()->GetPlugin(i).Name, e->Caption()) << "entry and host index agree";
        if (e->Caption() == L"甲插件") EXPECT_GE(e->ImageIndex(), 0);
        else EXPECT_EQ(e->ImageIndex(), -1) << "no icon, no image";
    }
    // Only 甲插件 gave an icon, so exactly one image was added.
    EXPECT_EQ(icons_->Count(), 1);
}

TEST_F(PluginFeatureTest, RunningOnTheSelectedRowsCallsPlugExecuteForEachInRowOrderAndLogsEach) {
    Install(L"rec.dll", L"记录");
    Feature().LoadPlugins();
    ASSERT_EQ(plugins_->Count(), 1);
    // Row 2 is left out, so the expected calls are rows 0, 1 and 3 in that order.
    for (int row : {0, 1, 3}) view_->SetSelected(row, true);
    plugins_->Item(0)->Click();

    auto runs = SharedCalls("PlugExecute");
    ASSERT_EQ(runs.size(), 3u);
    const char* names[] = {"BCC7CAC2B1BE", "D6F7D2B3", "B5DACBC4"};  // 记事本, 主页, 第四 in code page 936
    const int rows[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i]["RowIndex"], std::to_string(rows[i]));
        EXPECT_EQ(runs[i]["Name"], names[i]);
        // Rows 0, 1 and 3 carry images 3, 4 and 6, which is the row plus 3.
        EXPECT_EQ(runs[i]["ImageIndex"], std::to_string(rows[i] + 3));
        EXPECT_EQ(runs[i]["Category"], "D3A6D3C32DC6F4B6AFCFEEC4BF");
    }
    // Row 1 is the only row with an argument and an icon file, so its texts are checked on their
    // own.
    EXPECT_EQ(runs[1]["Path"], HexOf("http://example.test/"));
    EXPECT_EQ(runs[1]["Argument"], HexOf("IE"));
    EXPECT_EQ(runs[1]["IconFile"], HexOf("web.ico"));
    ASSERT_EQ(log_.rows.size(), 3u);
    for (auto& [category, text] : log_.rows) {
        // Each execution adds one log row with the same category and the plug-in's name.
        EXPECT_EQ(category, L";执行了插件");
        EXPECT_EQ(text, L" 名称为: 记录 被执行.");
    }

    // Search results: no category; logging off: no rows; no selection: no call.
    category_.clear();
    log_.enabled = false;
    // The test expects exactly one more call after this, so SetItemIndex(2) leaves row 2 as the
    // only selected row.
    view_->SetItemIndex(2);
    plugins_->Item(0)->Click();
    runs = SharedCalls("PlugExecute");
    ASSERT_EQ(runs.size(), 4u);
    // category_ was cleared, so the record's Category is empty.
    EXPECT_EQ(runs[3]["Category"], "");
    // Logging is off, so the row count stays at 3.
    EXPECT_EQ(log_.rows.size(), 3u);
    // With row 2 deselected nothing is selected, and the click must make no call.
    view_->SetSelected(2, false);
    plugins_->Item(0)->Click();
    EXPECT_EQ(SharedCalls("PlugExecute").size(), 4u);
}

TEST_F(PluginFeatureTest, DeletingOnePluginRenumbersTheEntriesAndRemovesOnlyItsOwnKey) {
    // "记录" is contained in the names of the others, and the section lists
    // them first: a search of the section by name would hit the wrong key.
    Install(L"b.dll", L"记录二");
    Install(L"c.dll", L"记录三");
    Install(L"a.dll", L"记录");
    Feature().LoadPlugins();
    ASSERT_EQ(plugins_->Count(), 3);
    Feature().FillPluginList();
    EXPECT_EQ(Feature().Lab_PlugCount->Text(), L"共有插件: 3   个.");
    // The editor list is searched by the exact text 记录, which differs from the two longer names.
    int target = Feature().Plug_List->IndexOf(L"记录");
    ASSERT_GE(target, 0);
    Feature().Plug_List->SetItemIndex(target);
    // One YES answer is queued for the delete confirmation.
    rt::ModalSeam::Push(IDYES);
    Feature().Button_DeletePlugClick();

    auto req = rt::ModalSeam::Requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].text, L"确定需要删除此插件?");
    // Only a.dll's key is gone, although 记录 is contained in the other two names that come first.
    EXPECT_EQ(ConfigOnDisk(), L"b.dll=记录二;c.dll=记录三;");
    ASSERT_EQ(plugins_->Count(), 2);
    EXPECT_EQ(Feature().Plug_List->Count(), 2);
    EXPECT_EQ(Feature().Lab_PlugCount->Text(), L"共有插件: 2   个.");
    auto destroyed = SharedCalls("DestroyVrPlug");
    ASSERT_EQ(destroyed.size(), 1u);
    // Fields turns every word into a key, so the recorded name shows up as a key with an empty
    // value.
    EXPECT_TRUE(destroyed[0].count("BCC7C2BC")) << "the chosen plug-in got DestroyVrPlug";

    // Each remaining entry runs the plug-in at its position and still runs its own plug-in.
    view_->SetItemIndex(0);
    for (int i = 0; i < 2; ++i) {
        // After the delete the entries are numbered 0 and 1 again, matching the host's shifted
        // indices.
        EXPECT_EQ(Feature().PluginIndexOf(*plugins_->Item(i)), i);
        plugins_->Item(i)->Click();
        EXPECT_EQ(log_.rows.back().second, L" 名称为: " + plugins_->Item(i)->Caption() + L" 被执行.");
        EXPECT_EQ(Feature().Host()->GetPlugin(i).Name, plugins_->Item(i)->Caption());
    }
    EXPECT_EQ(SharedCalls("PlugExecute").size(), 2u);
}

TEST_F(PluginFeatureTest, DeleteAsksForAChoiceAndNoKeepsEverything) {
    Install(L"a.dll", L"甲");
    Feature().LoadPlugins();
    // With no item chosen, the delete button only prompts for a choice and asks nothing further.
    Feature().Plug_List->SetItemIndex(-1);
    Feature().Button_DeletePlugClick();
    // The next click asks for confirmation, so the test expects FillPluginList to leave an item
    // selected.
    Feature().FillPluginList();
    // Answering NO must leave the menu, the host and Config.ini unchanged.
    rt::ModalSeam::Push(IDNO);
    Feature().Button_DeletePlugClick();
    auto req = rt::ModalSeam::Requests();
    ASSERT_EQ(req.size(), 2u);
    EXPECT_EQ(req[0].text, L"请选择一个插件.");
    EXPECT_EQ(req[1].text, L"确定需要删除此插件?");
    EXPECT_EQ(plugins_->Count(), 1);
    EXPECT_EQ(Feature().Host()->Count(), 1);
    EXPECT_EQ(config_->Ini().ReadString(L"Plugins", L"a.dll", L""), L"甲");
}

TEST_F(PluginFeatureTest, AddingMovesALibraryIntoThePluginFolderLoadsItAndRecordsItsKey) {
    // Staged with no name or about, so 新插件 and 新的说明 can only come from the settings file written
    // beside the destination.
    std::wstring outside = Stage(tmp_.path + L"download\\", L"VrPlugRecorder", L"新.dll");
    // The plug-in reads its settings beside the library: have them wait there.
    ASSERT_TRUE(rt::ForceDirectories(PluginDir()));
    ASSERT_TRUE(rt::WriteFileAtomic(PluginDir() + L"新.dll.ini", rt::ToAnsi(L"[Plugin]\r\nName=新插件\r\nAbout=新的说明\r\n")));
    // The open dialog is answered with OK and the staged path.
    rt::ModalSeam::Push(IDOK, outside);
    Feature().Button_AddPlugClick();

    auto req = rt::ModalSeam::Requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].kind, L"OpenDialog");
    // For a dialog request, the recorded text is the folder it opens in.
    EXPECT_EQ(req[0].text, PluginDir()) << "opens in the plug-in folder beside the program";
    EXPECT_EQ(dialog_->Filter, L"Dll  File|*.dll");
    // The file was moved, not copied: it is gone from the download folder.
    EXPECT_FALSE(rt::FileExists(outside));
    EXPECT_TRUE(rt::FileExists(PluginDir() + L"新.dll"));
    // The key is the file name, and the value is the name the plug-in reported from its new place.
    EXPECT_EQ(ConfigOnDisk(), L"新.dll=新插件;");
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"新插件"});
    EXPECT_EQ(Feature().Plug_List->Items(), std::vector<std::wstring>{L"新插件"});
    EXPECT_EQ(Feature().Plug_List->ItemIndex(), 0);
    EXPECT_EQ(Feature().Lab_PlugCount->Text(), L"共有插件: 1   个.");
    // The about text of the item just added shows, because that item is selected.
    EXPECT_EQ(Feature().PlugAbout_Memo->Text(), L"新的说明");
}

TEST_F(PluginFeatureTest, AddingFromInsideThePluginFolderLeavesTheFileAndAFailedMoveWarns) {
    // Staged in a subfolder of the plug-in folder, so adding it loads it where it is.
    std::wstring inside = Stage(PluginDir() + L"子\\", L"VrPlugRecorder", L"in.dll", L"里面");
    // A plain file already holds the name taken.dll in the plug-in folder, so moving the clash
    // there fails.
    ASSERT_TRUE(rt::WriteFileAtomic(PluginDir() + L"taken.dll", "x"));
    std::wstring clash = Stage(tmp_.path + L"dl\\", L"VrPlugRecorder", L"taken.dll", L"重名");
    struct Case {
        std::wstring chosen;
        int answer;
        bool loaded;
        const wchar_t* warning;
    };
    // The cases run in order on one feature, and loaded counts the entries expected so far: 1, 1,
    // 1.
    const Case cases[] = {
        {inside, IDOK, true, nullptr},
        {L"", 0, false, nullptr},                               // cancelled
        {clash, IDOK, false, L"移动该插件到Vantorel插件目录下失败."},  // the name is taken there
    };
    int loaded = 0;
    for (const Case& c : cases) {
        // Each case expects only its own requests, so the seam is disarmed before its answer is
        // queued.
        rt::ModalSeam::Disarm();
        rt::ModalSeam::Push(c.answer, c.chosen);
        Feature().Button_AddPlugClick();
        if (c.loaded) ++loaded;
        EXPECT_EQ(plugins_->Count(), loaded) << rt::ToAnsi(c.chosen);
        auto req = rt::ModalSeam::Requests();
        // A failed move adds a warning after the dialog request.
        if (c.warning) {
            ASSERT_EQ(req.size(), 2u);
            EXPECT_EQ(req[1].text, c.warning);
        } else {
            EXPECT_EQ(req.size(), 1u);
        }
    }
    EXPECT_TRUE(rt::FileExists(inside)) << "not moved";
    EXPECT_TRUE(rt::FileExists(clash)) << "a failed move keeps the file";
    // The plug-in loaded in place is enabled under its bare file name.
    EXPECT_EQ(config_->Ini().ReadString(L"Plugins", L"in.dll", L""), L"里面");
}

TEST_F(PluginFeatureTest, ClearUnloadsEveryPluginAndErasesTheSection) {
    // With nothing installed, clearing only reports that.
    Feature().Button_ClearPlugClick();
    auto req = rt::ModalSeam::Requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].text, L"未安装过插件.");

    Install(L"a.dll", L"甲");
    Install(L"b.dll", L"乙");
    Feature().LoadPlugins();
    Feature().FillPluginList();
    Feature().Button_ClearPlugClick();
    // Still one request in all: with plug-ins present, clearing asks nothing first.
    EXPECT_EQ(rt::ModalSeam::Requests().size(), 1u) << "no question first";
    EXPECT_EQ(plugins_->Count(), 0);
    EXPECT_EQ(Feature().Host()->Count(), 0);
    EXPECT_EQ(Feature().Plug_List->Count(), 0);
    EXPECT_EQ(ConfigOnDisk(), L"");
    // Clearing unloads through DestroyPlug, once for each of the two plug-ins.
    EXPECT_EQ(SharedCalls("DestroyPlug").size(), 2u);
    EXPECT_TRUE(rt::FileExists(PluginDir() + L"a.dll")) << "the files stay";
}

TEST_F(PluginFeatureTest, AFaultingPluginIsReportedByNameAndUnloadedAndTheOthersGoOn) {
    Install(L"crash.dll", L"坏插件", true, L"VrPlugCrash");
    Install(L"rec.dll", L"好插件");
    Feature().LoadPlugins();
    ASSERT_EQ(plugins_->Count(), 2);
    Feature().FillPluginList();
    // The load order is not fixed, so the faulting plug-in's menu position is found by its
    // caption.
    int bad = plugins_->Item(0)->Caption() == L"坏插件" ? 0 : 1;
    view_->SetSelected(0, true);
    view_->SetSelected(1, true);
    plugins_->Item(bad)->Click();
    EXPECT_EQ(SharedCalls("PlugExecute").size(), 1u) << "the run stops at the fault";

    // The only request is the fault report, and it must name the plug-in.
    auto req = rt::ModalSeam::Requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_NE(req[0].text.find(L"坏插件"), std::wstring::npos) << rt::ToAnsi(req[0].text);
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"好插件"});
    EXPECT_EQ(Feature().PluginIndexOf(*plugins_->Item(0)), 0);
    EXPECT_EQ(Feature().Host()->Count(), 1);
    EXPECT_EQ(Feature().Plug_List->Items(), std::vector<std::wstring>{L"好插件"});
    // Nothing is logged for a run that faulted.
    EXPECT_TRUE(log_.rows.empty());
    EXPECT_EQ(config_->Ini().ReadString(L"Plugins", L"crash.dll", L""), L"坏插件") << "tried again at the next start";
    // A zero module handle means the faulting library was unloaded.
    EXPECT_EQ(GetModuleHandleW((PluginDir() + L"crash.dll").c_str()), nullptr);

    // The remaining entry, now index 0, runs on both selected rows: one earlier call plus two now
    // makes 3.
    plugins_->Item(0)->Click();
    EXPECT_EQ(SharedCalls("PlugExecute").size(), 3u) << "the other plug-in still runs, on both rows";
}

TEST_F(PluginFeatureTest, TheButtonsShowTheirHintsInTheSkinnedHintWindow) {
    struct Case {
        ui::Button* vr::PluginFeature::*button;
        const wchar_t* hint;
    };
    const Case cases[] = {
        {&vr::PluginFeature::Button_AddPlug, L"添加插件,注: 请把插件放到根目录,Plugins 文件夹下."},
        {&vr::PluginFeature::Button_DeletePlug, L"删除安装了的插件."},
        {&vr::PluginFeature::Button_ClearPlug, L"清空所有安装的插件."},
    };
    for (const Case& c : cases) {
        // The pointer to member picks each button from the same feature.
        ui::Button* b = Feature().*c.button;
        ASSERT_NE(b->Handle(), nullptr);
        // A mouse move over the button must show the shared hint window, and the mouse leave below
        // must hide it.
        SendMessageW(b->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
        EXPECT_TRUE(ui::SharedSkinHint().Visible());
        EXPECT_EQ(ui::SharedSkinHint().Text(), c.hint);
        SendMessageW(b->Handle(), WM_MOUSELEAVE, 0, 0);
        EXPECT_FALSE(ui::SharedSkinHint().Visible());
    }
    EXPECT_EQ(Feature().Link_MorePlugins->Link(), L"http://www.vantorel.com/uploads/VrPlugins/");
}

TEST_F(PluginFeatureTest, TheMorePluginsLinkFollowsItsSetting) {
    config_->Change([](rt::IniStore& ini) {
        ini.WriteString(L"Settings", L"PluginsPage", L"http://mirror.example.test/plugins/");
    });
    // The setting is written before Feature() builds the editor, and the link must use it.
    EXPECT_EQ(Feature().Link_MorePlugins->Link(), L"http://mirror.example.test/plugins/");
}

// The tools window gives the editor a panel of its size on the screen; the
// editor's controls grow with it and with their fonts.
TEST_F(PluginFeatureTest, TheEditorFitsItsPanelAtEachDpi) {
    // Installed once; it is loaded again at each DPI.
    Install(L"RowRecorder.dll", L"记录选中的启动项目");
    for (int dpi : testsupport::kTestDpis) {
        SCOPED_TRACE(dpi);
        testsupport::ScopedDpi scoped(dpi);
        // The feature and the panel are rebuilt at each DPI, so the editor is laid out from
        // scratch at that scale.
        feature_.reset();
        delete panel_;
        panel_ = new ui::Panel(form_.get());
        // The panel gets the scaled form of 520 by 360 at the current DPI.
        panel_->SetBounds(0, 0, ui::Scale(520), ui::Scale(360));
        Feature().LoadPlugins();
        Feature().FillPluginList();
        // The list's change handler runs before the layout is measured.
        Feature().Plug_ListChange();
        EXPECT_EQ(testsupport::DpiFitReport(*panel_), "");
        // The buttons keep their row inside the group, the link beside it.
        EXPECT_LT(Feature().Group_Plug->Left() + Feature().Group_Plug->Width(), Feature().Link_MorePlugins->Left());
    }
}

}  // namespace
