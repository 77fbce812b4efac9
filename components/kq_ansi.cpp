/*
 * Bridges the ANSI records and wrappers to the UTF-16 implementations. Each wrapper method
 * converts its text arguments with FromAnsi, calls the wrapped TkqLink, TkqFindfile or
 * TkqDirectoryDialog (each created with the wrapper as its owner), and converts any text result
 * back with ToAnsi. Numbers, times and flags are copied across unchanged. The event setters wrap
 * an ANSI handler in a UTF-16 one, and a null handler clears the wrapped event.
 */
#include "kq_ansi.h"

#include "runtime/text.h"

namespace KqOaFile {

using rt::FromAnsi;

LINK_FILE_INFO ToWide(const LINK_FILE_INFOA& a) {
    return {FromAnsi(a.Target),    FromAnsi(a.WorkingDirectory), FromAnsi(a.IconLocation), a.IconIndex,
            FromAnsi(a.Arguments), FromAnsi(a.Description),      a.ShowCmd,                a.HotKey};
}

LINK_FILE_INFOA ToAnsi(const LINK_FILE_INFO& w) {
    return {rt::ToAnsi(w.Target),    rt::ToAnsi(w.WorkingDirectory), rt::ToAnsi(w.IconLocation), w.IconIndex,
            rt::ToAnsi(w.Arguments), rt::ToAnsi(w.Description),      w.ShowCmd,                  w.HotKey};
}

URL_FILE_INFO ToWide(const URL_FILE_INFOA& a) {
    return {FromAnsi(a.URL), a.IconIndex, FromAnsi(a.IconFile), FromAnsi(a.Modified)};
}

URL_FILE_INFOA ToAnsi(const URL_FILE_INFO& w) {
    return {rt::ToAnsi(w.URL), w.IconIndex, rt::ToAnsi(w.IconFile), rt::ToAnsi(w.Modified)};
}

TkqLinkA::TkqLinkA(rt::TComponent* owner)
    : rt::TComponent(owner), About(rt::ToAnsi(L"关于...")), link_(new TkqLink(this)) {}

void TkqLinkA::GetLinkInfo(const std::string& path, LINK_FILE_INFOA& info) {
    // The wide record starts from the caller's info and is passed in and out. Any field the wide
    // call leaves unset therefore comes back as the caller gave it.
    LINK_FILE_INFO wide = ToWide(info);
    link_->GetLinkInfo(FromAnsi(path), wide);
    info = ToAnsi(wide);
}

void TkqLinkA::SetLinkInfo(const std::string& path, const LINK_FILE_INFOA& info) {
    link_->SetLinkInfo(FromAnsi(path), ToWide(info));
}

void TkqLinkA::GetUrlInfo(const std::string& path, URL_FILE_INFOA& info) {
    // Unlike GetLinkInfo, this starts from a default wide record. The caller's previous URL values
    // are not carried into the call, and any field left unset comes back in its default form.
    URL_FILE_INFO wide;
    link_->GetUrlInfo(FromAnsi(path), wide);
    info = ToAnsi(wide);
}

void TkqLinkA::SetUrlInfo(const std::string& path, const URL_FILE_INFOA& info) {
    link_->SetUrlInfo(FromAnsi(path), ToWide(info));
}

TkqFindfileA::TkqFindfileA(rt::TComponent* owner) : rt::TComponent(owner), find_(new TkqFindfile(this)) {}

void TkqFindfileA::SetOnFileMatch(TOnFileMatchA handler) {
    if (!handler) {
        find_->OnFileMatch = nullptr;
        return;
    }
    // The handler is moved into the capture. The wide event then fills a fresh ANSI record for
    // each match.
    find_->OnFileMatch = [handler = std::move(handler)](const TFileInfo& w) {
        TFileInfoA a{rt::ToAnsi(w.FullPath), w.Size, w.CreationTime, w.LastWriteTime, w.LastAccessTime,
                     w.IconIndex};
        // The call runs on a local copy. If the handler frees the component, the wrapped search
        // and this lambda's capture go with it, and the copy keeps the handler alive until it
        // returns.
        auto call = handler;  // the handler may free the component
        call(a);
    };
}

void TkqFindfileA::SetOnFolderChange(TOnFolderChangeA handler) {
    if (!handler) {
        find_->OnFolderChange = nullptr;
        return;
    }
    find_->OnFolderChange = [handler = std::move(handler)](const std::wstring& folder) {
        // A copy is called here for the same reason as in SetOnFileMatch.
        auto call = handler;
        call(rt::ToAnsi(folder));
    };
}

std::vector<std::string> TkqFindfileA::Fileslist() const {
    std::vector<std::string> out;
    // The result has one ANSI entry for each wide entry, in the same order.
    for (const auto& s : find_->Fileslist()) out.push_back(rt::ToAnsi(s));
    return out;
}

std::vector<std::string> TkqFindfileA::Extlist() const {
    std::vector<std::string> out;
    for (const auto& s : find_->Extlist()) out.push_back(rt::ToAnsi(s));
    return out;
}

void TkqFindfileA::SetExtlist(const std::vector<std::string>& lines) {
    std::vector<std::wstring> wide;
    for (const auto& s : lines) wide.push_back(FromAnsi(s));
    find_->SetExtlist(wide);
}

std::string TkqFindfileA::Location() const { return rt::ToAnsi(find_->Location); }
void TkqFindfileA::SetLocation(const std::string& location) { find_->Location = FromAnsi(location); }

}  // namespace KqOaFile

namespace KqDialog {

TkqDirectoryDialogA::TkqDirectoryDialogA(rt::TComponent* owner)
    : rt::TComponent(owner), dialog_(new TkqDirectoryDialog(this)) {}

void TkqDirectoryDialogA::SetCaption(const std::string& caption) { dialog_->Caption = rt::FromAnsi(caption); }
std::string TkqDirectoryDialogA::Caption() const { return rt::ToAnsi(dialog_->Caption); }
std::string TkqDirectoryDialogA::DirectoryPath() const { return rt::ToAnsi(dialog_->DirectoryPath()); }
std::string TkqDirectoryDialogA::DirectoryName() const { return rt::ToAnsi(dialog_->DirectoryName()); }

// This is static and uses no dialog object.
std::string TkqDirectoryDialogA::GetDirectoryName(const std::string& path) {
    return rt::ToAnsi(TkqDirectoryDialog::GetDirectoryName(rt::FromAnsi(path)));
}

}  // namespace KqDialog
