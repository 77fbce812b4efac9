#include "gd_import.h"

#include <windows.h>

#include "gd_units.h"
#include "kq_oafile.h"
#include "kq_units.h"
#include "launcher/settings/config_ini.h"
#include "launcher/settings/config_store.h"
#include "runtime/application.h"
#include "runtime/text.h"
#include "store/item_store.h"
#include "store/name_rules.h"

namespace gd {

namespace {

std::string A(std::wstring_view text) { return rt::ToAnsi(text); }

std::string Decimal(int n) { return std::to_string(n); }

// A value the item store keeps on its line.
bool StorableValue(std::string_view s) { return vr::CheckValue(rt::FromAnsi(s)).empty(); }

// Arguments that fill the shortcut reader's field may have been cut: a
// program started with half its arguments does something else. (A cut
// target or icon names no file and is left out anyway.)
bool MayBeCut(std::string_view s) { return rt::FromAnsi(s).size() >= KqOaFile::kLinkFieldMax; }

// The three sources: category, list, its note and page icon, and the
// summary lines.
struct SourceText {
    vr::CategoryKind kind;
    const wchar_t* list;
    const wchar_t* note;
    const wchar_t* listLine;
    const wchar_t* countLine;
};

constexpr SourceText kSources[] = {
    {vr::kApplication, L"软件", L"常用的一些软件.", L"在应用启动分类创建 [软件] 列表", L"共添加文件: "},
    {vr::kWeb, L"收藏夹", L"IE的收藏夹内的网址.", L"在网页启动分类创建 [收藏夹] 列表", L"共添加网页: "},
    {vr::kDirectory, L"系统目录", L"系统中的一些文件夹.", L"在目录启动分类创建 [系统目录] 列表",
     L"共添加目录: "},
};

// The warnings of a store that could not be read or written.
std::string HeldText(const std::wstring& file, bool lists) {
    return A(L"无法读取 " + file + L" , 它可能正被其他程序使用.\r\n" +
             (lists ? L"本次导入的内容都没有写入; 请关闭该程序后再导入一次."
                    : L"列表已经导入, 但没有加入启动时显示的列表; 请关闭该程序后再导入一次."));
}

std::string WriteFailedText(const std::wstring& file, bool lists) {
    return A(L"无法写入 " + file + L" .\r\n" +
             (lists ? L"本次导入的内容都没有写入, 文件保持原样."
                    : L"列表已经导入, 但没有加入启动时显示的列表."));
}

// Leaves a counter of depth on scope exit, also when an error unwinds.
struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
};

}  // namespace

const wchar_t* const kListIcons[3] = {L"Icons\\27.ico", L"Icons\\26.ico", L"Icons\\17.ico"};

// --- the item store -----------------------------------------------------------

// The rules run on the UTF-16 form: the trail byte of a double-byte
// character of the ANSI code page may equal "[" or "]".
bool StorableName(std::string_view name) { return vr::CheckItemNameRules(rt::FromAnsi(name)).empty(); }

// --- the import -----------------------------------------------------------------

TImporter::TImporter(rt::TComponent* owner, ImportHost& host, ShellFolders& folders, std::string programFolder)
    : rt::TComponent(owner),
      kqFindfile(new KqOaFile::TkqFindfileA(this)),
      kqLink(new KqOaFile::TkqLinkA(this)),
      host_(host),
      folders_(folders),
      programFolder_(std::move(programFolder)) {
    kqFindfile->Name = L"kqFindfile";
    kqLink->Name = L"kqLink";
    kqFindfile->SetExtlist({".lnk"});
    kqFindfile->SetSubfolders(true);
    kqFindfile->Wide().EnabledThread = false;
    kqFindfile->SetOnStart([this](rt::TObject*) { kqFindfileStart(); });
    kqFindfile->SetOnFileMatch([this](const KqOaFile::TFileInfoA& info) { kqFindfileFileMatch(info); });
}

TImporter::~TImporter() {
    // The search must not call back into a half-destroyed importer.
    kqFindfile->SetOnFileMatch(nullptr);
    kqFindfile->SetOnStart(nullptr);
    kqFindfile->Stop();
}

void TImporter::WriteCategory(unsigned kind, std::wstring_view list, std::wstring_view note,
                              std::wstring_view icon) {
    const std::wstring section = vr::CategorySection(kind);
    ini_->WriteString(section, list, list);
    ini_->WriteString(section, L"N-" + std::wstring(list), note);
    ini_->WriteString(section, L"I-" + std::wstring(list), icon);
}

void TImporter::WriteItem(std::wstring_view list, const std::string& key, const std::string& value) {
    ini_->WriteString(list, rt::FromAnsi(key), rt::FromAnsi(value));
}

void TImporter::Start() {
    // Stop hands the buttons back while the stopped search still unwinds:
    // a click on Start then must not begin a second import inside the first.
    if (depth_ > 0) return;
    Depth depth(depth_);

    FolderCount = 0;
    SkippedCount = 0;
    UnreadableCount = 0;
    FirstReadError.clear();
    host_.ClearRows();
    stopRequest_ = 0;
    host_.SetImporting(true);

    if (!FileExistsA(ListsFile())) return;
    ini_ = std::make_unique<rt::IniStore>();

    if (host_.Ticked(0)) {
        kqFindfile->Tag = 0;
        const SourceText& s = kSources[0];
        WriteCategory(s.kind, s.list, s.note, kListIcons[0]);
        kqFindfile->SetExtlist({".lnk"});
        kqFindfile->SetLocation(folders_.Path(kDesktopDirectory));
        kqFindfile->Start();
    }
    if (stopRequest_ == 0 && host_.Ticked(1)) {
        kqFindfile->Tag = 1;
        const SourceText& s = kSources[1];
        WriteCategory(s.kind, s.list, s.note, kListIcons[1]);
        kqFindfile->SetExtlist({".url"});
        kqFindfile->SetLocation(folders_.Path(kFavorites));
        kqFindfile->Start();
    }
    if (stopRequest_ == 0 && host_.Ticked(2)) {
        ImportFolders();
        if (stopRequest_ != 0) return;
    }
    if (stopRequest_ == 0) Stop();
}

void TImporter::ImportFolders() {
    const SourceText& s = kSources[2];
    WriteCategory(s.kind, s.list, s.note, kListIcons[2]);
    for (int id : kSpecialFolders) {
        const std::string path = folders_.Path(id);
        // A folder the shell cannot give is left out rather than written as
        // an empty name.
        if (path.empty()) continue;
        const std::string name = KqDialog::TkqDirectoryDialogA::GetDirectoryName(path);
        if (!StorableName(name) || !StorableValue(path)) {
            ++SkippedCount;
            continue;
        }
        WriteItem(s.list, name, path);
        host_.AddRow({name, path, "", path});
        ++FolderCount;
        if (stopRequest_ != 0) return;
    }
}

void TImporter::kqFindfileStart() {
    if (kqFindfile->Tag == 0)
        LinkCount = 0;
    else if (kqFindfile->Tag == 1)
        FavoriteCount = 0;
}

void TImporter::kqFindfileFileMatch(const KqOaFile::TFileInfoA& info) {
    // What was found is written at the stop: nothing after it.
    if (stopRequest_ != 0 || !ini_) return;
    const std::string& path = info.FullPath;
    const std::string name = RemoveFileExt(path);
    const bool favourite = kqFindfile->Tag == 1;
    std::string target, icon, arguments;
    if (favourite) {
        KqOaFile::URL_FILE_INFOA url;
        kqLink->GetUrlInfo(path, url);
        target = url.URL;
        icon = url.IconFile;
    } else {
        KqOaFile::LINK_FILE_INFOA link;
        // One bad shortcut must not end the import: it is left out and
        // reported once in the summary.
        auto unreadable = [&](const std::wstring& why) {
            if (UnreadableCount++ == 0) FirstReadError = path + " : " + A(why);
        };
        // A name with characters outside the ANSI code page comes from the
        // search with "?" in their place and opens nothing: the reader would
        // leave the record empty without a word.
        if (!FileExistsA(path)) return unreadable(L"无法按此名称打开, 名称中可能有当前代码页无法表示的字符.");
        try {
            kqLink->GetLinkInfo(path, link);
        } catch (const rt::Exception& e) {
            return unreadable(e.Message());
        }
        target = link.Target;
        icon = link.IconLocation;
        arguments = link.Arguments;
    }
    const bool targetIsFile = FileExistsA(target);
    // A favourite is kept only as a web address (http or https): a
    // javascript:, file: or local target would run as a web item.
    const bool kept = favourite ? KqUnits::IsWebAddress(rt::FromAnsi(target))
                                : targetIsFile || rt::AsciiUpper(std::string_view(target)).find("HTTP://") != std::string::npos;
    if (favourite && !kept) {
        ++SkippedCount;
        return;
    }
    // A name the launcher would hide, or a value that would break its line,
    // is not written; the entry counts as skipped instead.
    if (kept && (!StorableName(name) || !StorableValue(target) || !StorableValue(arguments) || !StorableValue(icon) ||
                 (!favourite && MayBeCut(arguments)))) {
        ++SkippedCount;
        return;
    }
    if (!kept) return;

    const bool iconExists = FileExistsA(icon);
    const std::wstring_view list = favourite ? kSources[1].list : kSources[0].list;
    WriteItem(list, name, target);
    if (!arguments.empty()) WriteItem(list, A(L"A-") + name, arguments);
    if (iconExists) WriteItem(list, A(L"I-") + name, icon);
    // Counted once written, and shown then: the summary and the rows tell
    // what the lists hold.
    if (favourite)
        ++FavoriteCount;
    else if (targetIsFile)
        ++LinkCount;
    host_.AddRow({name, target, arguments, iconExists ? icon : path});
}

std::string TImporter::SummaryText() const {
    std::string text = A(L"一键导入完成,如下是信息.\r\n");
    const int counts[] = {LinkCount, FavoriteCount, FolderCount};
    for (int box = 0; box < 3; ++box) {
        if (!host_.Ticked(box)) continue;
        text += A(kSources[box].listLine) + "\r\n" + A(kSources[box].countLine) + Decimal(counts[box]) +
                A(L" 个.") + "\r\n\r\n";
    }
    if (SkippedCount > 0) text += A(L"跳过名称或路径无法保存的项目: ") + Decimal(SkippedCount) + A(L" 个.") + "\r\n";
    if (UnreadableCount > 0)
        text += A(L"跳过无法读取的快捷方式: ") + Decimal(UnreadableCount) + A(L" 个.") + "\r\n" + FirstReadError +
                "\r\n";
    for (const std::wstring& note : Notes) text += A(note) + "\r\n";
    return text;
}

void TImporter::StopSearch() {
    stopRequest_ = 1;
    kqFindfile->Stop();
}

void TImporter::Stop() {
    StopSearch();
    const std::string warning = WriteStores();
    if (warning.empty())
        host_.ShowInformation(SummaryText());
    else
        host_.ShowWarning(warning);
    host_.SetImporting(false);
}

namespace {

// What a store says of a write (a copy kept of a damaged file, or why it
// failed), kept for the summary or the warning.
struct StoreNotes : vr::StoreWarnings {
    std::vector<std::wstring> texts;
    void ShowWarning(std::wstring_view text) override { texts.emplace_back(text); }
};

}  // namespace

std::string TImporter::WriteStores() {
    Notes.clear();
    std::unique_ptr<rt::IniStore> found = std::move(ini_);
    if (found && !found->ReadSections().empty()) {
        // Through the launcher's item store: its encoding kept, a damaged
        // file copied first, and the file held while it is rewritten, so
        // that a request another program appends to [AddList] meanwhile is
        // kept or refused to it, never written over.
        vr::ItemStore lists(rt::FromAnsi(ListsFile()));
        StoreNotes notes;
        lists.SetWarnings(&notes);
        const vr::StoreResult result = lists.Commit([&](rt::IniStore& ini) {
            // Replayed in the order found: new keys go to the end of their
            // section, new sections to the end of the file, as one key at a
            // time would have put them.
            for (const std::wstring& section : found->ReadSections())
                found->ForEachKey(section, [&](const std::wstring& key, const std::wstring& value) {
                    ini.WriteString(section, key, value);
                });
        });
        if (result == vr::StoreResult::WriteFailed)
            return lists.ReadOnly() ? HeldText(lists.FileName(), true) : WriteFailedText(lists.FileName(), true);
        Notes = std::move(notes.texts);
    }

    const int counts[] = {LinkCount, FavoriteCount, FolderCount};
    if (!FileExistsA(ConfigFile()) || (counts[0] <= 0 && counts[1] <= 0 && counts[2] <= 0)) return {};
    // Through the settings' owner, as the launcher changes the file.
    vr::ConfigStore config(rt::FromAnsi(ConfigFile()));
    std::vector<std::wstring> said;
    config.SetWarnings([&](const std::wstring& text) { said.push_back(text); });
    const bool written = config.Change([&](rt::IniStore& ini) {
        for (int box = 0; box < 3; ++box)
            if (counts[box] > 0) ini.WriteString(vr::cfg::kShowList, kSources[box].list, kSources[box].list);
    });
    if (!written)
        return config.Ini().State() == rt::LoadState::Unreadable ? HeldText(config.FileName(), false)
                                                                  : WriteFailedText(config.FileName(), false);
    Notes.insert(Notes.end(), said.begin(), said.end());
    return {};
}

void TImporter::Abort() {
    if (depth_ == 0) return;
    StopSearch();
    const std::string warning = WriteStores();
    if (!warning.empty()) host_.ShowWarning(warning);
}

bool TImporter::ReleaseListsIni() {
    if (depth_ > 0) return false;
    ini_.reset();
    return true;
}

}  // namespace gd
