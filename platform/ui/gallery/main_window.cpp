// A full mock of the launcher's main window, built only from the skinned
// parts of the ui library: skinned frame with quick buttons, ribbon with its
// pages, groups and speed buttons, application menu, search panel, item view
// and status bar.
//   ui_main_mock.exe [--skin NAME] [--menu] [--page N] [--rect FILE] [--about]
//     NAME: qingkong | yese | qingzhu (Skin\NAME.skn) or "stored"
//     --menu   opens the application menu once shown
//     --rect   writes "x y w h" of the window (and menu) to FILE for cropping
//     --quit-after MS  ends the program after MS milliseconds
//     --hint N  shows the hint of speed button N (in page order)
//     --about  also shows the About box mock (rounded memo panel, glass button)
#include <windows.h>

#include <cstdio>
#include <string>

#include "runtime/application.h"
#include "runtime/paths.h"
#include "skin/icon_index.h"
#include "ui/app_menu.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/image_list.h"
#include "ui/list_view.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "ui/ribbon.h"
#include "ui/skinned.h"

using namespace ui;

namespace {

// One ribbon button: an image index and its hint text.
struct ButtonData {
    int image;
    const wchar_t* hint;
};

// Adds a group with one speed button per entry; each click writes 点击: and the button's hint into
// status section 2.
void AddGroup(RibbonPage* page, const wchar_t* caption, std::initializer_list<ButtonData> buttons,
              SkinStatusBar* status) {
    RibbonGroup* g = page->AddGroup(caption);
    for (const auto& b : buttons) {
        SpeedButton* sb = g->AddButton(b.image, b.hint);
        // Copied into a std::wstring that the lambda holds and concatenates.
        std::wstring hint = b.hint;
        sb->OnClick = [status, hint](Control&) { status->SetSectionText(2, L"点击: " + hint); };
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    auto& app = rt::Application::Instance();
    InitUi();
    std::wstring skinName = L"stored", rectFile;
    bool openMenu = false, about = false;
    int startPage = 0, quitAfter = 0, hintButton = -1;
    // An option that needs a value takes the next argument only when one exists, skipping it with
    // ++i; unknown arguments are ignored.
    for (int i = 1; i < __argc; ++i) {
        std::wstring a = __wargv[i];
        if (a == L"--skin" && i + 1 < __argc) skinName = __wargv[++i];
        else if (a == L"--menu") openMenu = true;
        else if (a == L"--about") about = true;
        else if (a == L"--hint" && i + 1 < __argc) hintButton = _wtoi(__wargv[++i]);
        else if (a == L"--page" && i + 1 < __argc) startPage = _wtoi(__wargv[++i]);
        else if (a == L"--rect" && i + 1 < __argc) rectFile = __wargv[++i];
        else if (a == L"--quit-after" && i + 1 < __argc) quitAfter = _wtoi(__wargv[++i]);
    }
    // "stored" loads the saved skin; any other name is a file in the program's Skin folder, and a
    // failed load shows its error and falls back to the stored skin.
    if (skinName == L"stored") {
        LoadStoredSkin();
    } else {
        std::wstring err;
        if (!LoadSkin(rt::ProgramFolder() + L"Skin\\" + skinName + L".skn", err)) {
            MessageBoxW(nullptr, err.c_str(), L"警告", MB_ICONWARNING);
            LoadStoredSkin();
        }
    }

    auto* form = new SkinnedForm(L"TForm_Vantorel");
    form->SetText(L"Kq-Vantorel");
    form->TerminateOnClose = true;
    form->Position = FormPosition::Designed;
    form->SetContentSize(Scale(570), Scale(494));
    // Moves the form to a scaled 40,40 while keeping the size that SetContentSize produced.
    form->SetBounds(Scale(40), Scale(40), form->Width(), form->Height());

    // Three skin image lists: 16 for captions, menus and the search panel, 32 for the application
    // menu, 48 for the ribbon and large item icons.
    ImageList* icon16 = CreateSkinImages(form, 16);
    ImageList* icon32 = CreateSkinImages(form, 32);
    ImageList* icon48 = CreateSkinImages(form, 48);
    form->CaptionImages = icon16;

    auto* status = new SkinStatusBar(form);
    // Sections by index: 0 the category, 1 the list name, 2 the path (width -1); handlers below
    // write to 1 and 2.
    status->AddSection(L"应用分类", 76);
    status->AddSection(L"常用软件", 96);
    status->AddSection(L"C:\\Windows\\notepad.exe", -1);

    form->AddQuickButton({skin::kIconMinToTray, L"最小化到托盘.", true,
                          [](SkinnedForm& f, int) { ShowWindow(f.Handle(), SW_MINIMIZE); }});
    // Quick button 1, whose image OnRollUp swaps.
    form->AddQuickButton({skin::kIconRollUp, L"卷起 | 还原", true,
                          [](SkinnedForm& f, int) { f.SetRolledUp(!f.RolledUp()); }});
    form->OnRollUp = [](SkinnedForm& f, bool) {
        // Chooses by the button's current image, not by the bool passed in, so each roll-up event
        // toggles between the two images.
        f.SetQuickButtonImage(1, f.QuickButtonAt(1).image == skin::kIconRollUp ? skin::kIconRolledUp
                                                                                 : skin::kIconRollUp);
    };

    // Ribbon.
    auto* ribbon = new Ribbon(form);
    ribbon->Images = icon48;
    ribbon->SmallImages = icon16;
    RibbonPage* start = ribbon->AddPage(L"开始");
    AddGroup(start, L"创建-添加",
             {{skin::kIconNewList, L"创建一个新的列表."},
              {skin::kIconAddApp, L"添加应用启动项目."},
              {skin::kIconAddWeb, L"添加网页启动项目."},
              {skin::kIconAddDir, L"添加目录启动项目."},
              {skin::kIconSuperAdd, L"应用启动项目超级添加."}},
             status);
    AddGroup(start, L"设置",
             {{skin::kIconSettings, L" 软件的基础设置."},
              {skin::kIconFloating, L"悬浮窗设置."},
              {skin::kIconSkins, L"更换皮肤."}},
             status);
    // The skin button chooses a skin file, as the launcher's does.
    start->Group(1)->Button(2)->OnClick = [form, status](Control&) {
        // Replaces the handler AddGroup gave the third button of group 1, so this click opens a
        // skin file dialog in the Skin folder.
        OpenDialog d(form);
        d.Filter = L"Skn  File|*.skn";
        d.InitialDir = rt::ProgramFolder() + L"Skin\\";
        // Cancelling leaves the skin and the status unchanged.
        if (!d.Execute(form->Handle())) return;
        std::wstring err;
        // On success section 2 shows the loaded skin's name; on failure the error is shown in a
        // warning box.
        if (LoadSkin(d.FileName, err))
            status->SetSectionText(2, L"皮肤: " + CurrentSkin().name);
        else
            MessageBoxW(form->Handle(), err.c_str(), L"警告", MB_ICONWARNING);
    };
    RibbonPage* tools = ribbon->AddPage(L"工具");
    AddGroup(tools, L"......",
             {{skin::kIconRecycleBin, L"启动项目回收站."},
              {skin::kIconRunLog, L"日志列表."},
              {skin::kIconShowList, L"启动软件显示的列表编辑."},
              {skin::kIconBackup, L"备份Vantorel,启动项目配置文件."},
              {skin::kIconCategoryView, L"列举启动项目整个分类."},
              {skin::kIconTimedTask, L"启动项目定时任务."},
              {skin::kIconPlugins, L"插件编辑."}},
             status);
    RibbonPage* help = ribbon->AddPage(L"帮助");
    AddGroup(help, L"信息 ",
             {{skin::kIconHome, L"作者主页."}, {skin::kIconFeedback, L"意见返回."}, {skin::kIconAbout, L"软件关于信息."}},
             status);
    AddGroup(help, L"帮助", {{skin::kIconDemo, L"操作演示视频."}, {skin::kIconHelpDoc, L"帮助文档."}}, status);

    auto* viewMenu = new PopupMenu(form);
    viewMenu->Images = icon16;
    // Three view items, each an auto-checked radio item with its skin image; the first starts
    // checked.
    for (auto [cap, img] : {std::pair{L"大图标", skin::kIconViewLarge}, std::pair{L"列表", skin::kIconViewSmall},
                            std::pair{L"详细信息", skin::kIconViewDetails}}) {
        MenuItem* m = viewMenu->Items().Add(cap);
        m->SetImageIndex(img);
        m->RadioItem = true;
        m->AutoCheck = true;
    }
    viewMenu->Items().Item(0)->SetChecked(true);
    // Side button 0 toggles the ribbon's roll-up, then sets its image from the new state.
    ribbon->AddSideButton({skin::kIconRibbonOpen, L"收起 | 展开", [](Ribbon& r, int i) {
                               r.SetRolledUp(!r.RolledUp());
                               r.SetSideButtonImage(i, r.RolledUp() ? skin::kIconRibbonRolledUp
                                                                    : skin::kIconRibbonOpen);
                           }});
    // Side button 1 opens the view menu at its bottom-left corner, turned from ribbon client into
    // screen coordinates.
    ribbon->AddSideButton({skin::kIconWindowView, L"窗口查看.", [viewMenu](Ribbon& r, int i) {
                               RECT s = r.SideButtonRect(i);
                               POINT p{s.left, s.bottom};
                               ClientToScreen(r.Handle(), &p);
                               viewMenu->Popup(p.x, p.y);
                           }});
    // Set after all three pages exist, so --page can pick any of them; the default is 0.
    ribbon->SetActivePageIndex(startPage);

    // Application menu.
    auto* menu = new AppMenu(form);
    menu->PageImages = icon32;
    ribbon->ApplicationMenu = menu;
    struct Entry {
        const wchar_t* title;
        const wchar_t* caption;
        int image;
    };
    // Adds one application-menu page; clicking an entry writes its title to status section 1.
    auto fill = [&](const wchar_t* caption, int pageImage, std::initializer_list<Entry> entries) {
        AppMenuPage* p = menu->AddPage(caption, pageImage);
        p->ListBox().Images = icon32;
        for (const auto& e : entries) p->ListBox().Add(e.title, e.caption, e.image);
        p->ListBox().OnItemClick = [status](PageListBox& box, int i) {
            status->SetSectionText(1, box.Entry(i).title);
        };
    };
    fill(L"应用-启动项目", skin::kIconCatApp,
         {{L"常用软件", L"每天都用的程序", skin::kIconCatApp},
          {L"办公工具", L"文档、表格与演示", skin::kIconAllLists},
          {L"开发环境", L"编辑器、编译器和调试器", skin::kIconProperties},
          {L"系统工具", L"磁盘、注册表与任务管理", skin::kIconSettings}});
    fill(L"网页-启动项目", skin::kIconCatWeb,
         {{L"网站收藏", L"常去的网站", skin::kIconCatWeb}, {L"资料查询", L"百科、词典与地图", skin::kIconSearch}});
    fill(L"目录-启动项目", skin::kIconCatDir,
         {{L"工作目录", L"项目与文档文件夹", skin::kIconCatDir},
          {L"下载目录", L"浏览器与工具的下载", skin::kIconOpenFolder}});
    // The first page starts with its first entry selected.
    menu->Page(0)->ListBox().SetItemIndex(0);

    // Main area: the search panel and the item view.
    auto* main = new Panel(form);
    main->SetAlign(Align::Client);
    // Search panel docked at the top, 64 scaled px high, above the item view that fills the rest.
    auto* search = new ExpandPanel(main, L"搜索");
    search->Images = icon16;
    search->ImageIndex = skin::kIconSearch;
    search->SetBounds(0, 0, Scale(300), Scale(64));
    search->SetAlign(Align::Top);
    auto* find = new Edit(search);
    find->SetFont(SkinFont());
    // The edit and the button sit below the panel header: the edit spans 10..310 and the button
    // starts at 318, leaving 8 px between them.
    find->SetBounds(Scale(10), search->HeaderHeight() + Scale(7), Scale(300), Scale(24));
    find->SetTextHint(L"输入项目名称");
    SkinEdit(*find);
    auto* go = new GlassButton(search, L"搜索");
    go->SetBounds(Scale(318), search->HeaderHeight() + Scale(6), Scale(72), Scale(26));
    // The search button writes the edit's text to status section 2.
    go->OnClick = [status, find](Control&) { status->SetSectionText(2, L"搜索: " + find->Text()); };

    auto* list = new ListView(main);
    list->SetAlign(Align::Client);
    list->SetFont(SkinFont());
    list->SetViewStyle(ViewStyle::Icon);
    list->SetLargeImages(icon48);
    list->SetSmallImages(icon16);
    SkinListView(*list);
    struct Item {
        const wchar_t* name;
        int image;
    };
    // Twelve sample items, each a caption with a skin icon.
    for (auto [name, img] : {Item{L"记事本", skin::kIconEdit}, Item{L"计算器", skin::kIconProperties},
                             Item{L"画图", skin::kIconSkins}, Item{L"命令提示符", skin::kIconRun},
                             Item{L"资源管理器", skin::kIconOpenFolder}, Item{L"浏览器", skin::kIconCatWeb},
                             Item{L"下载目录", skin::kIconCatDir}, Item{L"系统设置", skin::kIconSettings},
                             Item{L"回收站", skin::kIconRecycleBin}, Item{L"定时关机", skin::kIconTimedTask},
                             Item{L"帮助文档", skin::kIconHelpDoc}, Item{L"备份配置", skin::kIconBackup}})
        list->AddRow(name, {}, img);

    // Stays null unless --about is given; the owner, raise and rect steps below test it.
    SkinnedForm* aboutBox = nullptr;
    if (about) {
        search->SetExpanded(false);  // shows the folded search panel too
        auto* box = new SkinnedForm(L"TForm_About", form);
        box->SetText(L"关于");
        box->ShowMinimize = false;
        box->Position = FormPosition::Designed;
        // With the size known, the box is centred on the form and moved a scaled 40 px down: a
        // 600-wide form and a 360-wide box put it 120 px in from the form's left.
        box->SetContentSize(Scale(340), Scale(220));
        // Over the item view, as the About box opens over the main window.
        box->SetBounds(form->Left() + (form->Width() - box->Width()) / 2,
                       form->Top() + (form->Height() - box->Height()) / 2 + Scale(40), box->Width(), box->Height());
        auto* memo = new MemoPanel(box);
        memo->Title = L"Kq-Vantorel 快速启动";
        memo->SetLines({L"版本 1.0.0.0", L"一个简单好用的桌面快速启动工具: 应用、网页、目录, 一键直达.",
                        L"悬浮窗插件: 未加载."});
        // Memo, gradient panel and button stack below the caption at scaled 12..162, 172..202 and
        // 174..202.
        memo->SetBounds(Scale(12), box->CaptionHeight() + Scale(12), Scale(316), Scale(150));
        auto* grad = new GradientPanel(box);
        grad->SetBounds(Scale(12), box->CaptionHeight() + Scale(172), Scale(220), Scale(30));
        grad->SetText(L"渐变面板 · 更新信息");
        auto* ok = new GlassButton(box, L"确定");
        ok->SetBounds(Scale(244), box->CaptionHeight() + Scale(174), Scale(84), Scale(28));
        // OK only hides the box.
        ok->OnClick = [box](Control&) { box->Hide(); };
        box->Show();
        aboutBox = box;
    }

    form->Show();
    SetForegroundWindow(form->Handle());
    if (aboutBox) {
        // Makes the main window the About box's owner at window level, then raises and focuses the
        // box so it shows above the main window.
        SetWindowLongPtrW(aboutBox->Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(form->Handle()));
        SetWindowPos(aboutBox->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(aboutBox->Handle());
    }
    // --menu opens the application menu as a click on the application button would.
    if (openMenu) ribbon->ClickAppButton();
    // An index into AllButtons in page order; a value out of range shows nothing.
    if (hintButton >= 0 && hintButton < static_cast<int>(ribbon->AllButtons().size())) {
        // As the mouse shows it: the hint 3 px below a point on the button.
        SpeedButton* b = ribbon->AllButtons()[hintButton];
        // Horizontal middle, 8 scaled px above the bottom: a 40x60 button, where Scale returns its
        // argument, gives client point 20,52.
        POINT p{b->Width() / 2, b->Height() - Scale(8)};
        ClientToScreen(b->Handle(), &p);
        // Shown 3 px below that point, the same offset ShowAtCursor uses.
        SharedSkinHint().ShowAt(p.x, p.y + 3, b->Hint());
    }
    if (!rectFile.empty()) {
        // Pending messages run first, so the windows are shown and placed before their rectangles
        // are read.
        app.ProcessMessages();
        if (FILE* f = _wfopen(rectFile.c_str(), L"w")) {
            RECT r;
            GetWindowRect(form->Handle(), &r);
            if (openMenu && menu->Visible()) {
                RECT m;
                GetWindowRect(menu->Handle(), &m);
                // The union grows to cover the open menu, and below it the About box, when
                // present.
                UnionRect(&r, &r, &m);
            }
            if (aboutBox) {
                RECT m;
                GetWindowRect(aboutBox->Handle(), &m);
                UnionRect(&r, &r, &m);
            }
            // Written as x y width height: 40,40 to 640,560 gives "40 40 600 520".
            std::fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
            std::fclose(f);
        }
    }
    if (quitAfter > 0) {
        // Ends the program on the first tick, quitAfter ms after the timer starts.
        auto* t = new Timer(form, static_cast<unsigned>(quitAfter));
        t->OnTimer = [&app](Timer&) { app.Terminate(); };
        t->SetEnabled(true);
    }
    app.Run();
    // Run's result is ignored, and the program always returns 0.
    return 0;
}
