#pragma once
// Fixture folders for the import tests: a program folder with Config\, a
// desktop, a favourites folder and special folders under one temporary
// folder, filled with shortcuts written by the component library.
#include <windows.h>

#include <map>
#include <string>

#include "gd_import.h"
#include "kq_oafile.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "temp_folder.h"

namespace gdtest {

// A CJK character whose code page 936 form ends in the byte of "\": a path
// split byte by byte would cut it in two.
inline std::wstring BackslashTrailChar() {
    for (wchar_t c = 0x4E00; c < 0x9FA5; ++c) {
        std::string a = rt::Narrow(std::wstring(1, c), 936);
        if (a.size() == 2 && a[1] == '\\') return std::wstring(1, c);
    }
    return L"";
}

inline bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    return rt::WriteFileAtomic(path, bytes);
}

inline std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    rt::ReadFileBytes(path, bytes);
    return bytes;
}

// The shell folders of the fixture, by id; ids not set have no folder.
class FixtureFolders : public gd::ShellFolders {
public:
    std::map<int, std::wstring> paths;
    std::string Path(int csidl) override {
        auto it = paths.find(csidl);
        return it == paths.end() ? std::string() : rt::ToAnsi(it->second);
    }
};

struct Fixture {
    vtest::TempFolder temp{L"gd-"};
    const std::wstring root = temp.path;
    std::wstring program = root + L"程序\\";
    std::wstring desktop = root + L"桌面\\";
    std::wstring favorites = root + L"收藏夹\\";
    std::wstring targets = root + L"目标\\";
    KqOaFile::TkqLink link;

    Fixture() {
        for (const std::wstring& f : {program + L"Config", desktop, favorites, targets}) rt::ForceDirectories(f);
    }

    std::wstring ListsIni() const { return program + L"Config\\Lists.ini"; }
    std::wstring ConfigIni() const { return program + L"Config\\Config.ini"; }
    void MakeInstallFiles(bool lists = true, bool config = true) {
        if (lists) WriteBytes(ListsIni(), "");
        if (config) WriteBytes(ConfigIni(), "");
    }

    // A file that exists, in the targets folder.
    std::wstring Target(const std::wstring& name) {
        std::wstring path = targets + name;
        WriteBytes(path, "x");
        return path;
    }
    void Shortcut(const std::wstring& path, const std::wstring& target, const std::wstring& args = L"",
                  const std::wstring& icon = L"") {
        rt::ForceDirectories(rt::ExtractFilePath(path));
        KqOaFile::LINK_FILE_INFO info;
        info.Target = target;
        info.Arguments = args;
        // Without an icon of its own the shell may report the target's.
        info.IconLocation = icon.empty() ? targets + L"没有.ico" : icon;
        info.ShowCmd = SW_SHOWNORMAL;
        link.SetLinkInfo(path, info);
    }
    void Favourite(const std::wstring& path, const std::wstring& url, const std::wstring& icon = L"") {
        rt::ForceDirectories(rt::ExtractFilePath(path));
        KqOaFile::URL_FILE_INFO info;
        info.URL = url;
        info.IconFile = icon;
        link.SetUrlInfo(path, info);
    }

    // The item store as the launcher reads it (ANSI, no byte-order mark).
    rt::IniStore Lists() const { return rt::IniStore(ListsIni()); }
    rt::IniStore Config() const { return rt::IniStore(ConfigIni()); }
};

}  // namespace gdtest
