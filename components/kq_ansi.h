#pragma once
// ANSI forms of the shortcut files, file search and folder picker for the
// ANSI program (the importer). Each wraps the one UTF-16 implementation and
// converts text through the ANSI code page.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kq_dialog.h"
#include "kq_findfile.h"
#include "kq_oafile.h"

namespace KqOaFile {

struct LINK_FILE_INFOA {
    std::string Target;
    std::string WorkingDirectory;
    std::string IconLocation;
    int IconIndex = 0;
    std::string Arguments;
    std::string Description;
    int ShowCmd = 0;
    unsigned short HotKey = 0;
};

struct URL_FILE_INFOA {
    std::string URL;
    int IconIndex = 0;
    std::string IconFile;
    std::string Modified;
};

struct TFileInfoA {
    std::string FullPath;
    std::uint32_t Size = 0;
    TDateTime CreationTime = 0;
    TDateTime LastWriteTime = 0;
    TDateTime LastAccessTime = 0;
    int IconIndex = 0;
};

LINK_FILE_INFO ToWide(const LINK_FILE_INFOA& a);
LINK_FILE_INFOA ToAnsi(const LINK_FILE_INFO& w);
URL_FILE_INFO ToWide(const URL_FILE_INFOA& a);
URL_FILE_INFOA ToAnsi(const URL_FILE_INFO& w);

class TkqLinkA : public rt::TComponent {
public:
    explicit TkqLinkA(rt::TComponent* owner = nullptr);
    std::string About;
    void GetLinkInfo(const std::string& path, LINK_FILE_INFOA& info);  // throws EOleSysError
    void SetLinkInfo(const std::string& path, const LINK_FILE_INFOA& info);
    void GetUrlInfo(const std::string& path, URL_FILE_INFOA& info);
    void SetUrlInfo(const std::string& path, const URL_FILE_INFOA& info);

private:
    TkqLink* link_;  // owned through the component list
};

class TkqFindfileA : public rt::TComponent {
public:
    explicit TkqFindfileA(rt::TComponent* owner = nullptr);

    using TOnFileMatchA = std::function<void(const TFileInfoA& FileInfo)>;
    using TOnFolderChangeA = std::function<void(const std::string& Folder)>;
    // Events are set through these, so that an unset OnFileMatch stays unset
    // for the search (no record is filled and Allfilesize stays 0).
    void SetOnFileMatch(TOnFileMatchA handler);
    void SetOnStart(rt::TNotifyEvent handler) { find_->OnStart = std::move(handler); }
    void SetOnTerminate(TOnTerminate handler) { find_->OnTerminate = std::move(handler); }
    void SetOnFolderChange(TOnFolderChangeA handler);

    std::vector<std::string> Fileslist() const;
    std::vector<std::string> Extlist() const;
    void SetExtlist(const std::vector<std::string>& lines);
    std::string Location() const;
    void SetLocation(const std::string& location);
    bool Subfolders() const { return find_->Subfolders; }
    void SetSubfolders(bool on) { find_->Subfolders = on; }
    int FileCount() const { return find_->FileCount(); }
    std::uint32_t Allfilesize() const { return find_->Allfilesize(); }
    bool Searching() const { return find_->Searching(); }

    void Start() { find_->Start(); }
    void Stop() { find_->Stop(); }

    TkqFindfile& Wide() { return *find_; }

private:
    TkqFindfile* find_;  // owned through the component list
};

}  // namespace KqOaFile

namespace KqDialog {

class TkqDirectoryDialogA : public rt::TComponent {
public:
    explicit TkqDirectoryDialogA(rt::TComponent* owner = nullptr);
    TkqDirectoryDialog& Wide() { return *dialog_; }
    void SetOwner(HWND owner) { dialog_->Owner = owner; }
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    std::string DirectoryPath() const;
    std::string DirectoryName() const;
    bool Execute() { return dialog_->Execute(); }
    static std::string GetDirectoryName(const std::string& path);

private:
    TkqDirectoryDialog* dialog_;
};

}  // namespace KqDialog
