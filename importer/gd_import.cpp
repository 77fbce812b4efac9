#include "gd_import.h"

#include <windows.h>

#include "gd_units.h"
#include "kq_oafile.h"
#include "kq_units.h"
#include "runtime/application.h"
#include "runtime/text.h"

namespace gd {

namespace {

std::string A(std::wstring_view text) { return rt::ToAnsi(text); }

std::string Decimal(int n) { return std::to_string(n); }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The three sources: list, its note and page icon, and the summary lines.
struct SourceText {
    const char* section;
    const wchar_t* list;
    const wchar_t* note;
    const wchar_t* icon;
    const wchar_t* listLine;
    const wchar_t* countLine;
};

constexpr SourceText kSources[] = {
    {"Application", L"软件", L"常用的一些软件.", L"Icons\\27.ico", L"在应用启动分类创建 [软件] 列表",
     L"共添加文件: "},
    {"Web", L"收藏夹", L"IE的收藏夹内的网址.", L"Icons\\26.ico", L"在网页启动分类创建 [收藏夹] 列表",
     L"共添加网页: "},
    {"Directory", L"系统目录", L"系统中的一些文件夹.", L"Icons\\17.ico",
     L"在目录启动分类创建 [系统目录] 列表", L"共添加目录: "},
};

// Leaves a counter of depth on scope exit, also when an error unwinds.
struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
};

}  // namespace

// --- the item store -----------------------------------------------------------

void ProfileIni::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), fileName_.c_str()))
        throw rt::Exception(L"无法写入 " + rt::FromAnsi(fileName_) + L" : [" + rt::FromAnsi(section) + L"] " +
                            rt::FromAnsi(key));
}

bool StorableName(std::string_view name) {
    if (name.empty() || name.front() == '[' || name.front() == ';') return false;
    if (name.find_first_of("=\r\n") != std::string_view::npos) return false;
    // The readers trim blanks around keys: "A-" + name would no longer match.
    if (static_cast<unsigned char>(name.front()) <= 32 || static_cast<unsigned char>(name.back()) <= 32)
        return false;
    // ASCII bytes never occur inside a double-byte character of the ANSI code
    // page except as its trail byte, so the test runs on the UTF-16 form.
    std::wstring wide = rt::FromAnsi(name);
    for (std::wstring_view mark : {L"A-", L"I-", L"IL-"})
        if (rt::Contains(wide, mark)) return false;
    return true;
}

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

void TImporter::WriteCategory(const char* section, std::wstring_view list, std::wstring_view note,
                              std::wstring_view icon) {
    const std::string name = A(list);
    ini_->WriteString(section, name, name);
    ini_->WriteString(section, A(L"N-") + name, A(note));
    ini_->WriteString(section, A(L"I-") + name, A(icon));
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
    if (!ini_) ini_ = std::make_unique<ProfileIni>(ListsFile());

    if (host_.Ticked(0)) {
        kqFindfile->Tag = 0;
        const SourceText& s = kSources[0];
        WriteCategory(s.section, s.list, s.note, s.icon);
        kqFindfile->SetExtlist({".lnk"});
        kqFindfile->SetLocation(folders_.Path(kDesktopDirectory));
        kqFindfile->Start();
    }
    if (stopRequest_ == 0 && host_.Ticked(1)) {
        kqFindfile->Tag = 1;
        const SourceText& s = kSources[1];
        WriteCategory(s.section, s.list, s.note, s.icon);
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
    WriteCategory(s.section, s.list, s.note, s.icon);
    const std::string section = A(s.list);
    for (int id : kSpecialFolders) {
        const std::string path = folders_.Path(id);
        // A folder the shell cannot give is left out rather than written as
        // an empty name.
        if (path.empty()) continue;
        const std::string name = KqDialog::TkqDirectoryDialogA::GetDirectoryName(path);
        if (!StorableName(name) || HasLineBreak(path)) {
            ++SkippedCount;
            continue;
        }
        ini_->WriteString(section, name, path);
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
        try {
            kqLink->GetLinkInfo(path, link);
        } catch (const rt::Exception& e) {
            // One bad shortcut must not end the import: it is left out and
            // reported once in the summary.
            if (UnreadableCount++ == 0) FirstReadError = path + " : " + A(e.Message());
            return;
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
    if (kept && (!StorableName(name) || HasLineBreak(target) || HasLineBreak(arguments) || HasLineBreak(icon))) {
        ++SkippedCount;
        return;
    }
    if (!kept) return;

    const bool iconExists = FileExistsA(icon);
    const std::string section = A(favourite ? kSources[1].list : kSources[0].list);
    ini_->WriteString(section, name, target);
    if (!arguments.empty()) ini_->WriteString(section, A(L"A-") + name, arguments);
    if (iconExists) ini_->WriteString(section, A(L"I-") + name, icon);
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
    return text;
}

void TImporter::StopSearch() {
    stopRequest_ = 1;
    kqFindfile->Stop();
}

void TImporter::Stop() {
    const std::string text = SummaryText();
    StopSearch();
    host_.ShowInformation(text);
    host_.SetImporting(false);
    ShowListsWithItems();
}

void TImporter::ShowListsWithItems() {
    const int counts[] = {LinkCount, FavoriteCount, FolderCount};
    for (int box = 0; box < 3; ++box)
        if (counts[box] > 0) AddToShowList(ConfigFile(), A(kSources[box].list));
}

void TImporter::Abort() {
    if (depth_ == 0) return;
    StopSearch();
    ShowListsWithItems();
}

bool TImporter::ReleaseListsIni() {
    if (depth_ > 0) return false;
    ini_.reset();
    return true;
}

}  // namespace gd
