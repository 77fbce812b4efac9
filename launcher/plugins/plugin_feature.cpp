/*
 * Turns plug-in libraries into entries under the item menu and runs them on the item view's
 * selected rows. LoadPlugins walks the Plugins folder and loads each ".dll" whose file name has a
 * value in section Plugins; each loaded plug-in becomes a menu entry, and entryIndex_ maps that
 * entry to its host index. A click runs the plug-in once per selected row, and a fault unloads it
 * and renumbers the entries. The editor's combo box lists the menu's entries in menu order, so its
 * item index is used as menu position and host index alike. The host exists only after EnsureHost
 * first runs, and FreeHost drops it.
 */
#include "launcher/plugins/plugin_feature.h"

#include "runtime/paths.h"
#include "runtime/server.h"
#include "runtime/text.h"
#include "ui/skinned.h"

namespace vr {

namespace {

constexpr wchar_t kMoveFailed[] = L"移动该插件到Vantorel插件目录下失败.";
constexpr wchar_t kChooseOne[] = L"请选择一个插件.";
constexpr wchar_t kAskDelete[] = L"确定需要删除此插件?";
constexpr wchar_t kNoneInstalled[] = L"未安装过插件.";
// Category of the run-log row written after each run that ends in Ran.
constexpr wchar_t kLogCategory[] = L";执行了插件";

constexpr wchar_t kHintAdd[] = L"添加插件,注: 请把插件放到根目录,Plugins 文件夹下.";
constexpr wchar_t kHintDelete[] = L"删除安装了的插件.";
constexpr wchar_t kHintClear[] = L"清空所有安装的插件.";

}  // namespace

// Used by the "获取更多插件" link when [Settings] has no PluginsPage value.
std::wstring DefaultPluginsPage() { return rt::MakerServerUrl(L"/uploads/VrPlugins/"); }

PluginFeature::PluginFeature(PluginWiring wiring) : w_(std::move(wiring)) {}

PluginFeature::~PluginFeature() = default;

TPlugin& PluginFeature::EnsureHost() {
    // Loading, adding and clearing create the host here. Running and Plug_ListChange only check
    // FPluginHost and skip when it is null.
    if (!FPluginHost) FPluginHost = std::make_unique<TPlugin>(w_.application);
    return *FPluginHost;
}

// Menu entries and entryIndex_ are kept, so a later click finds no host, and RunPluginOnRow
// returns true without running anything.
void PluginFeature::FreeHost() { FPluginHost.reset(); }

void PluginFeature::Warn(const std::wstring& text) {
    // With no message box wired, the warning is dropped.
    if (w_.messages) w_.messages->ShowWarning(text);
}

// ============================================================== start

namespace {

// Every ".dll" under folder, subfolders included, in the order found. A
// plain walk: the file search component lets the message loop run between
// entries, and an exit request arriving then would run inside the first
// showing.
void FindLibraries(const std::wstring& folder, const std::function<void(const std::wstring&)>& found) {
    WIN32_FIND_DATAW fd;
    // folder ends with a backslash, so folder + "*" lists its entries, and subfolders at 244 keep
    // that ending for the recursive call.
    HANDLE h = FindFirstFileW((folder + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    // Subfolders are walked only after FindClose, so only one find handle is open at a time.
    std::vector<std::wstring> subfolders;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            subfolders.push_back(folder + name + L"\\");
        } else if (KqOaFile::TkqFindfile::MatchExtension(rt::AsciiUpper(rt::ExtractFileExt(name)), {L".dll"})) {
            found(folder + name);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    // Files of a folder come before those of its subfolders: Plugins\a.dll is found before
    // Plugins\x\b.dll.
    for (const std::wstring& sub : subfolders) FindLibraries(sub, found);
}

}  // namespace

void PluginFeature::LoadPlugins() {
    // Beside the program, never the current directory: that is wherever the
    // launcher was started from.
    FindLibraries(PluginFolder(), [this](const std::wstring& path) {
        // Only FullPath is set, which is all kqFindfileFileMatch reads.
        KqOaFile::TFileInfo info;
        info.FullPath = path;
        kqFindfileFileMatch(info);
    });
}

void PluginFeature::kqFindfileFileMatch(const KqOaFile::TFileInfo& info) {
    std::wstring key = rt::ExtractFileName(info.FullPath);
    // A missing key or an empty value skips the library. With no config, nothing loads at start.
    if (!w_.config || w_.config->Ini().ReadString(kPluginsSection, key, L"").empty()) return;
    std::wstring name;
    int index = -1;
    HICON icon = nullptr;
    // LoadPlugin fills name, index and icon. On failure no entry is added.
    if (EnsureHost().LoadPlugin(info.FullPath, name, index, icon, key)) AddMenuEntry(name, index, icon);
}

ui::MenuItem* PluginFeature::AddMenuEntry(const std::wstring& name, int index, HICON icon) {
    // The icon is handled before the menu check, so its handle is destroyed even when there is no
    // menu.
    int image = AddPluginIcon(icon);
    if (!w_.menu) return nullptr;
    ui::MenuItem* entry = w_.menu->Add(name);
    entryIndex_[entry] = index;
    entry->SetImageIndex(image);
    entry->OnClick = [this](ui::MenuItem& e) { PlugEvent(e); };
    return entry;
}

int PluginFeature::AddPluginIcon(HICON icon) {
    if (!icon) return -1;
    // Returns -1 for a null icon or no image list. The handle is destroyed whether or not the
    // image list took it.
    int image = w_.icons ? w_.icons->AddIcon(icon) : -1;
    DestroyIcon(icon);
    return image;
}

void PluginFeature::RenumberEntries() {
    entryIndex_.clear();
    if (!w_.menu) return;
    // Indexes become menu positions: with three entries and the second removed, the former third
    // entry maps to 1.
    for (int i = 0; i < w_.menu->Count(); ++i) entryIndex_[w_.menu->Item(i)] = i;
}

int PluginFeature::PluginIndexOf(const ui::MenuItem& entry) const {
    auto it = entryIndex_.find(&entry);
    return it == entryIndex_.end() ? -1 : it->second;
}

// ============================================================== running

void PluginFeature::PlugEvent(ui::MenuItem& entry) {
    ui::ListView* view = w_.view;
    // No view or an empty view means nothing runs.
    if (!view || view->Count() == 0) return;
    for (int row : view->SelectedRows())
        if (!RunPluginOnRow(entry, row)) break;
}

bool PluginFeature::RunPluginOnRow(ui::MenuItem& entry, int row) {
    // Returning true keeps the loop going, so each row is skipped quietly.
    if (!FPluginHost) return true;
    const int index = PluginIndexOf(entry);
    // An entry whose plug-in has no loaded module is skipped, and the loop goes on.
    if (!FPluginHost->GetPlugin(index).Module) return true;
    ui::ListView& view = *w_.view;
    PluginRow r;
    r.name = view.Row(row).caption;
    // Column 1 is the value, 2 the argument and 3 the icon file, the same layout ItemOfRow reads.
    r.path = view.SubItem(row, 1);
    r.argument = view.SubItem(row, 2);
    r.iconFile = view.SubItem(row, 3);
    // The rowImage hook, when wired, wins over the row's own image index.
    r.imageIndex = w_.rowImage ? w_.rowImage(row) : view.Row(row).image;
    r.rowIndex = row;
    r.category = w_.category ? w_.category() : std::wstring();
    PlugExecuteRecord record(r);
    rt::CallResult fault;
    // Only Ran is logged, and Faulted ends the loop. Every other outcome continues without a log
    // row.
    switch (FPluginHost->Execute(index, record.Info(), &fault)) {
        case TPlugin::RunOutcome::Ran:
            break;
        case TPlugin::RunOutcome::Faulted:
            UnloadFaulted(entry, fault);
            return false;
        default:
            return true;
    }
    RunLog* log = w_.log ? w_.log() : nullptr;
    if (log && log->LogEnabled()) log->WriteRunLog(kLogCategory, L" 名称为: " + entry.Caption() + L" 被执行.");
    return true;
}

void PluginFeature::UnloadFaulted(ui::MenuItem& entry, const rt::CallResult& fault) {
    const int index = PluginIndexOf(entry);
    // The caption is copied before the entry is removed from its menu.
    std::wstring name = entry.Caption();
    // The index was read before RemoveAll-style renumbering, so it still names this plug-in.
    FPluginHost->RemovePlugin(index);
    // The entry's own click is running: detach it now (its menu frees it
    // later) instead of deleting it under its handler.
    entry.OnClick = nullptr;
    if (w_.menu) w_.menu->Remove(&entry);
    RenumberEntries();
    // Its key stays: the plug-in is tried again at the next start.
    if (Plug_List && index < Plug_List->Count()) {
        Plug_List->Clear();
        if (PlugAbout_Memo) PlugAbout_Memo->SetText(L"");
        FillPluginList();
    }
    Warn(L"插件 \"" + name + L"\" 运行时出错 (" + fault.what + L"), 已被卸载.");
}

// ============================================================== editor

void PluginFeature::BuildEditor(ui::Panel* panel) {
    panel->ShowCaption = false;
    Plug_List = new ui::ComboBox(panel, true);
    Plug_List->Name = L"Plug_List";
    Plug_List->SetBounds(16, 16, 300, 24);
    Plug_List->SetImages(w_.icons);
    Plug_List->OnChange = [this](ui::Control&) { Plug_ListChange(); };

    Lab_PlugCount = new ui::Label(panel);
    Lab_PlugCount->Name = L"Lab_PlugCount";
    Lab_PlugCount->SetBounds(332, 20, 170, 18);

    PlugAbout_Memo = new ui::Memo(panel, false);
    PlugAbout_Memo->Name = L"PlugAbout_Memo";
    PlugAbout_Memo->SetReadOnly(true);
    PlugAbout_Memo->SetBounds(16, 50, 488, 200);

    Group_Plug = new ui::GroupBox(panel, L"插件↓");
    Group_Plug->SetBounds(16, 262, 330, 70);
    // Builds one button in the group at x: a click calls the given member, and hovering shows the
    // hint in the shared skin hint.
    auto button = [&](ui::Button*& b, const wchar_t* name, const wchar_t* caption, const wchar_t* hint, int x,
                      void (PluginFeature::*click)()) {
        b = new ui::Button(Group_Plug, caption);
        b->Name = name;
        b->SetBounds(x, 26, 92, 28);
        b->SetHint(hint);
        b->OnClick = [this, click](ui::Control&) { (this->*click)(); };
        b->OnMouseEnter = [hint](ui::Control&) { ui::SharedSkinHint().ShowAtCursor(hint); };
        b->OnMouseLeave = [](ui::Control&) { ui::SharedSkinHint().Hide(); };
    };
    button(Button_AddPlug, L"Button_AddPlug", L"添加", kHintAdd, 12, &PluginFeature::Button_AddPlugClick);
    button(Button_DeletePlug, L"Button_DeletePlug", L"删除", kHintDelete, 118, &PluginFeature::Button_DeletePlugClick);
    button(Button_ClearPlug, L"Button_ClearPlug", L"清空", kHintClear, 224, &PluginFeature::Button_ClearPlugClick);

    Link_MorePlugins = new TkqLabelLink(panel);
    Link_MorePlugins->Name = L"Link_MorePlugins";
    Link_MorePlugins->SetText(L"获取更多插件");
    Link_MorePlugins->SetBounds(380, 298, 120, 22);
    // Laid out above in 96-DPI pixels, like the panel the tools window sizes
    // for the screen: the controls grow with it and with their fonts.
    ui::ScaleChildren(*panel);
    ui::ScaleChildren(*Group_Plug);
    // A missing or empty PluginsPage falls back to DefaultPluginsPage.
    std::wstring page = w_.config ? w_.config->Ini().ReadString(L"Settings", kPluginsPageKey, L"") : std::wstring();
    Link_MorePlugins->SetLink(page.empty() ? DefaultPluginsPage() : page);
}

void PluginFeature::ShowCount() {
    // Reads Plug_List unchecked. Both callers reach this only when Plug_List exists.
    if (Lab_PlugCount) Lab_PlugCount->SetText(L"共有插件: " + std::to_wstring(Plug_List->Count()) + L"   个.");
}

void PluginFeature::FillPluginList() {
    if (!Plug_List) return;
    // An empty menu leaves the list's items as they are and only refreshes the count.
    if (w_.menu && w_.menu->Count() > 0) {
        Plug_List->Clear();
        for (int i = 0; i < w_.menu->Count(); ++i) {
            ui::MenuItem* e = w_.menu->Item(i);
            Plug_List->Add(e->Caption(), e->ImageIndex());
        }
        Plug_List->SetItemIndex(0);
    }
    ShowCount();
}

void PluginFeature::Plug_ListChange() {
    if (!FPluginHost || !PlugAbout_Memo) return;
    // The combo index is taken as the host index, which holds while the list mirrors the menu.
    TplugFile f = FPluginHost->GetPlugin(Plug_List->ItemIndex());
    PlugAbout_Memo->SetText(L"");
    PlugAbout_Memo->SetLines({f.About});
}

void PluginFeature::Button_AddPlugClick() {
    ui::OpenDialog* dlg = w_.openDialog;
    if (!dlg) return;
    const std::wstring folder = PluginFolder();
    dlg->Filter = L"Dll  File|*.dll";
    dlg->InitialDir = folder;
    dlg->FileName.clear();
    // The dialog is owned by the editor's top-level window when the list exists.
    if (!dlg->Execute(Plug_List ? GetAncestor(Plug_List->Handle(), GA_ROOT) : nullptr)) return;
    std::wstring path = dlg->FileName;
    // A path containing the plug-in folder is loaded in place. Any other file is moved to the
    // folder's top level under its own file name.
    if (path.find(folder) == std::wstring::npos) {
        // A first plug-in finds no folder yet: make it, or the move fails.
        rt::ForceDirectories(folder);
        std::wstring target = folder + rt::ExtractFileName(path);
        // MoveFileW fails if the target name already exists in the folder.
        if (!MoveFileW(path.c_str(), target.c_str())) {
            Warn(kMoveFailed);
            return;
        }
        path = target;
    }
    std::wstring name;
    int index = -1;
    HICON icon = nullptr;
    const std::wstring key = rt::ExtractFileName(path);
    // On a failed load the moved file stays in the folder, and no key is written.
    if (!EnsureHost().LoadPlugin(path, name, index, icon, key)) return;
    ui::MenuItem* entry = AddMenuEntry(name, index, icon);
    // A failed write is said by Config.ini's owner: the plug-in works for
    // this run, and the next start does not load it.
    if (w_.config) w_.config->Change([&](rt::IniStore& ini) { ini.WriteString(kPluginsSection, key, name); });
    // The combo box is updated only if the editor was built.
    if (Plug_List) {
        int item = Plug_List->Add(name, entry ? entry->ImageIndex() : -1);
        Plug_List->SetItemIndex(item);
        Plug_ListChange();
        ShowCount();
    }
}

void PluginFeature::Button_DeletePlugClick() {
    // Plug_List is used unchecked: this handler is only wired to a button the editor builds.
    int i = Plug_List->ItemIndex();
    if (i < 0) {
        Warn(kChooseOne);
        return;
    }
    if (!w_.messages || !w_.messages->Ask(kAskDelete)) return;
    // The key this plug-in was loaded under: a search of the section by
    // name could hit another plug-in whose name or key contains this one.
    std::wstring key = FPluginHost ? FPluginHost->GetPlugin(i).Key : std::wstring();
    if (FPluginHost) FPluginHost->RemovePlugin(i);
    // Combo index i is also menu position i.
    if (w_.menu && i < w_.menu->Count()) w_.menu->Delete(i);
    RenumberEntries();
    Plug_List->Clear();
    // An empty key means there was no host, so Config.ini is left alone.
    if (w_.config && !key.empty())
        w_.config->Change([&](rt::IniStore& ini) { ini.DeleteKey(kPluginsSection, key); });
    PlugAbout_Memo->SetText(L"");
    // The list was cleared above, so this refills it from the remaining menu entries.
    FillPluginList();
}

void PluginFeature::Button_ClearPlugClick() {
    // Counts the editor's list, not the menu.
    if (Plug_List->Count() == 0) {
        Warn(kNoneInstalled);
        return;
    }
    // Creates the host if none exists yet, so RemoveAll always has a target.
    TPlugin& host = EnsureHost();
    if (w_.menu) w_.menu->Clear();
    entryIndex_.clear();
    // Unlike the unload after a fault, which keeps its key, erasing the section means no plug-in
    // loads at the next start.
    if (w_.config) w_.config->Change([](rt::IniStore& ini) { ini.EraseSection(kPluginsSection); });
    host.RemoveAll();
    Plug_List->Clear();
    PlugAbout_Memo->SetText(L"");
}

}  // namespace vr
