// The control gallery: every control of the ui library in one form.
//   ui_gallery.exe [--page N]   opens on page N (0-based)
#include <windows.h>

#include <string>

#include "runtime/application.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/extras.h"
#include "ui/image_list.h"
#include "ui/list_view.h"
#include "ui/menu.h"
#include "ui/tray.h"

using namespace ui;

namespace {

// Places the label 4 px below y, so its text lines up with a 24-px edit given the same y.
Label* Caption(Control* parent, int x, int y, const std::wstring& text) {
    auto* l = new Label(parent);
    l->SetBounds(x, y + 4, 10, 10);
    l->SetText(text);
    return l;
}

// status is the status-bar label that this page's checkbox and button handlers write to.
void BuildBasics(TabSheet* page, Label* status) {
    page->SetColor(RGB(250, 250, 252));
    auto* title = new Label(page);
    Font big = DefaultFont();
    big.size = 12;
    big.bold = true;
    big.color = RGB(30, 90, 160);
    title->SetFont(big);
    title->SetBounds(16, 12, 10, 10);
    title->SetText(L"基础控件 · 快速启动");

    Caption(page, 16, 52, L"名称:");
    auto* name = new Edit(page);
    name->SetBounds(96, 52, 200, 24);
    name->SetText(L"记事本");
    Caption(page, 16, 86, L"路径:");
    auto* path = new ButtonEdit(page);
    path->SetBounds(96, 86, 260, 24);
    path->SetText(L"C:\\windows\\notepad.exe");
    // The path is replaced only when the dialog returns a file; cancelling keeps the text.
    path->OnButtonClick = [path](Control&) {
        OpenDialog d;
        // Filter entries alternate description and pattern, separated by |.
        d.Filter = L"Exe  File|*.exe|所有文件|*.*";
        if (d.Execute()) path->SetText(d.FileName);
    };
    Caption(page, 16, 120, L"分类:");
    auto* kind = new ComboBox(page);
    kind->SetBounds(96, 120, 160, 24);
    for (auto* s : {L"应用-启动项目", L"网页-启动项目", L"目录-启动项目"}) kind->Add(s);
    kind->SetItemIndex(0);
    Caption(page, 16, 154, L"热键:");
    auto* hk = new HotKeyEdit(page);
    hk->SetBounds(96, 154, 160, 24);
    // Starts with Ctrl+Alt+Q.
    hk->SetHotKey('Q', HOTKEYF_CONTROL | HOTKEYF_ALT);
    Caption(page, 16, 188, L"定时:");
    auto* te = new TimeEdit(page);
    te->SetBounds(96, 188, 110, 24);
    // Seconds since midnight: 8*3600+30*60 = 30600, which is 08:30.
    te->SetSeconds(8 * 3600 + 30 * 60);

    auto* group = new GroupBox(page, L"设置");
    group->SetBounds(380, 46, 230, 170);
    const wchar_t* boxes[] = {L"写入运行日志", L"双击运行项目", L"开机自动启动", L"显示悬浮窗"};
    for (int i = 0; i < 4; ++i) {
        auto* c = new CheckBox(page, boxes[i]);
        c->SetBounds(396, 70 + i * 28, 200, 22);
        // Even indexes start checked, so the first and third boxes.
        c->SetChecked(i % 2 == 0);
        // Each handler captures its own box and reports its caption with 开 or 关.
        c->OnClick = [status, c](Control&) {
            status->SetText(c->Text() + (c->Checked() ? L": 开" : L": 关"));
        };
    }
    auto* r1 = new RadioButton(page, L"大图标", true);
    r1->SetBounds(396, 184, 80, 22);
    auto* r2 = new RadioButton(page, L"列表");
    r2->SetBounds(490, 184, 80, 22);
    r1->SetChecked(true);

    Caption(page, 16, 232, L"透明度:");
    auto* tb = new TrackBar(page);
    tb->SetBounds(90, 226, 220, 32);
    tb->SetRange(0, 255);
    auto* progress = new ProgressBar(page);
    progress->SetBounds(330, 234, 280, 18);
    // Maps 0..255 to a percentage with integer division: 180*100/255 = 70.
    tb->OnChange = [tb, progress](Control&) { progress->SetPosition(tb->Position() * 100 / 255); };
    // The handler is attached before this call, so any OnChange the call raises already reaches
    // the progress bar.
    tb->SetPosition(180);

    auto* memo = new Memo(page);
    memo->SetBounds(16, 270, 594, 90);
    memo->SetLines({L"多行文本: 中文显示测试 — 文件有丢失或者损坏,请重新安装修正此错误.",
                    L"The quick brown fox jumps over the lazy dog. 0123456789"});

    auto* ok = new Button(page, L"确定");
    ok->SetBounds(430, 372, 86, 28);
    ok->OnClick = [status, name](Control&) { status->SetText(L"确定: " + name->Text()); };
    auto* ask = new Button(page, L"输入...");
    ask->SetBounds(524, 372, 86, 28);
    ask->OnClick = [status](Control&) {
        status->SetText(InputBox(L"新建列表", L"请输入列表名称:", L"常用软件"));
    };
}

// Report view with 6 named rows and then 40 generated ones, 46 in all.
void BuildList(TabSheet* page) {
    auto* lv = new ListView(page);
    lv->SetAlign(Align::Client);
    lv->SetViewStyle(ViewStyle::Report);
    lv->SetRowSelect(true);
    lv->SetCheckBoxes(true);
    lv->SetMultiSelect(true);
    lv->SetSmallImages(&ImageList::System(16));
    lv->SetLargeImages(&ImageList::System(32));
    lv->AddColumn(L"名称", 140);
    lv->AddColumn(L"路径", 260);
    lv->AddColumn(L"参数", 150);
    wchar_t windir[MAX_PATH];
    GetWindowsDirectoryW(windir, MAX_PATH);
    std::wstring w = windir;
    struct {
        const wchar_t* name;
        std::wstring path;
        const wchar_t* arg;
    } rows[] = {{L"记事本", w + L"\\notepad.exe", L""},
                {L"写字板", w + L"\\system32\\write.exe", L"readme.txt"},
                {L"命令提示符", w + L"\\system32\\cmd.exe", L"/k"},
                {L"系统目录", w + L"\\system32", L""},
                {L"Windows 文件夹", w, L""},
                {L"注册表编辑器", w + L"\\regedit.exe", L""}};
    std::vector<ListRow> list;
    for (auto& r : rows)
        list.push_back(ListRow{r.name, {r.path, r.arg}, SystemIconIndex(r.path), false, 0});
    // The generated rows borrow notepad's icon; the caption counts from 1 and the file name from
    // 0, so 项目 1 is item0.exe.
    for (int i = 0; i < 40; ++i)
        list.push_back(ListRow{L"项目 " + std::to_wstring(i + 1), {w + L"\\item" + std::to_wstring(i) + L".exe", L""},
                               SystemIconIndex(w + L"\\notepad.exe"), false, 0});
    lv->SetRows(std::move(list));
    // Rows 0 and 2, notepad and the command prompt, start checked, and row 1 starts selected.
    lv->SetChecked(0, true);
    lv->SetChecked(2, true);
    lv->SetSelected(1, true);
    lv->SetAcceptFiles(true);
    lv->OnDropFiles = [lv](ListView&, const std::vector<std::wstring>& files, POINT) {
        // Each dropped path becomes a row with the path as caption and as its only sub-item.
        for (auto& f : files) lv->AddRow(f, {f}, SystemIconIndex(f));
    };
}

// Captions keep the relative names, while each icon comes from the name joined to the Windows
// folder.
void BuildIcons(TabSheet* page) {
    auto* lv = new ListView(page);
    lv->SetAlign(Align::Client);
    lv->SetViewStyle(ViewStyle::Icon);
    lv->SetLargeImages(&ImageList::System(32));
    wchar_t windir[MAX_PATH];
    GetWindowsDirectoryW(windir, MAX_PATH);
    std::wstring w = windir;
    for (auto* n : {L"notepad.exe", L"regedit.exe", L"explorer.exe", L"system32", L"win.ini", L"system32\\cmd.exe",
                    L"system32\\winecfg.exe", L"system32\\taskmgr.exe"})
        lv->AddRow(n, {}, SystemIconIndex(w + L"\\" + n));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    auto& app = rt::Application::Instance();
    app.Initialize(L"控件库");
    InitUi();
    int startPage = 0;
    // i + 1 < __argc leaves room for the value after --page; a later --page wins, and a non-number
    // gives 0.
    for (int i = 1; i + 1 < __argc; ++i)
        if (std::wstring(__wargv[i]) == L"--page") startPage = _wtoi(__wargv[i + 1]);

    Form form(L"TForm_UiGallery");
    form.SetText(L"Vantorel 控件库");
    form.SetClientSize(660, 560);
    form.Position = FormPosition::Designed;
    // Keeps the size SetClientSize produced and moves the form to 40,40.
    form.SetBounds(40, 40, form.Width(), form.Height());
    form.TerminateOnClose = true;

    auto* menu = new MainMenu(&form);
    auto* file = menu->Items().Add(L"文件");
    auto* exit = file->Add(L"退出");
    // Captures form by reference; it lives in this frame until app.Run returns.
    exit->OnClick = [&](MenuItem&) { form.Close(); };
    auto* view = menu->Items().Add(L"查看");
    for (auto* s : {L"大图标", L"列表", L"详细信息"}) {
        auto* m = view->Add(s);
        // The three are auto-checked radio items in group 1, and the third starts checked.
        m->AutoCheck = m->RadioItem = true;
        m->GroupIndex = 1;
    }
    view->Item(2)->SetChecked(true);

    auto* tabs = new HeaderTabs(&form);
    tabs->SetAlign(Align::Top);
    // Fixed 96-px tabs instead of text-fitted widths; the first starts active.
    for (auto* s : {L"快速栏", L"常用软件", L"网页收藏", L"工具"}) tabs->Add(s, 96);
    tabs->SetActive(0);

    auto* bar = new StatusBar(&form);
    auto* kindLabel = new Label(bar);
    kindLabel->SetBounds(8, 6, 10, 10);
    kindLabel->SetText(L"应用-启动项目");
    auto* listLabel = new Label(bar);
    Font bold = DefaultFont();
    bold.bold = true;
    listLabel->SetFont(bold);
    listLabel->SetBounds(110, 6, 10, 10);
    listLabel->SetText(L"常用软件");
    auto* pathBox = new ButtonEdit(bar);
    pathBox->SetBounds(200, 2, 300, 22);
    pathBox->SetText(L"C:\\windows\\notepad.exe");
    auto* status = new Label(bar);
    status->SetBounds(510, 6, 10, 10);
    status->SetText(L"就绪");

    auto* pages = new PageControl(&form);
    pages->SetAlign(Align::Client);
    // status already exists, so BuildBasics can hand it to its handlers.
    BuildBasics(pages->AddPage(L"基础控件"), status);
    BuildList(pages->AddPage(L"列表视图"));
    BuildIcons(pages->AddPage(L"图标视图"));
    pages->SetActivePageIndex(startPage);
    // A header tab click shows that tab's caption in the status label.
    tabs->OnSectionClick = [status, tabs](HeaderTabs&, int i) { status->SetText(tabs->Section(i)); };

    TrayIcon tray(&form);
    tray.SetHint(L"Vantorel 控件库");
    PopupMenu trayMenu(&form);
    auto* toggle = trayMenu.Items().Add(L"隐藏");
    // Flips the form's visibility and relabels the item with what the next click will do.
    toggle->OnClick = [&](MenuItem& m) {
        bool shown = form.Visible();
        form.SetVisible(!shown);
        m.SetCaption(shown ? L"显示" : L"隐藏");
    };
    trayMenu.Items().Add(L"-");
    trayMenu.Items().Add(L"退出")->OnClick = [&](MenuItem&) { app.Terminate(); };
    tray.Menu = &trayMenu;
    // A double click runs the same item, so its caption stays in step.
    tray.OnDblClick = [&](TrayIcon&) { toggle->Click(); };
    tray.SetVisible(true);

    form.Show();
    // tray, trayMenu and form are locals, so they and the by-reference lambdas stay valid until
    // Run returns.
    return app.Run();
}
