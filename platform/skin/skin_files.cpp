/*
 * Connects skin bytes from the program's resources and from disk to ReadSkin and WriteSkin,
 * wrapping failures in messages for the user. The stored skin is parsed straight from resource
 * memory. Files are read whole and saved through an atomic write helper, and ListSkinFiles
 * enumerates a folder's .skn files.
 */
#include "skin/skin_files.h"

#include <algorithm>

#include "runtime/ini_store.h"
#include "skin/skin_resources.h"

namespace skin {

bool LoadStoredSkin(Skin& out, std::wstring& error, HMODULE module) {
    if (!module) module = GetModuleHandleW(nullptr);
    // Looked up as raw data (type 10). A failure at any step gives the same missing-skin message.
    HRSRC res = FindResourceW(module, VANTOREL_STORED_SKIN, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL mem = res ? LoadResource(module, res) : nullptr;
    const void* data = mem ? LockResource(mem) : nullptr;
    if (!data) {
        error = L"程序中没有内置皮肤.";
        return false;
    }
    return ReadSkin(std::string_view(static_cast<const char*>(data), SizeofResource(module, res)), out, error);
}

bool LoadSkinFile(const std::wstring& path, Skin& out, std::wstring& error) {
    std::string bytes;
    if (!rt::ReadFileBytes(path, bytes)) {
        error = L"无法读取皮肤文件 \"" + path + L"\".";
        return false;
    }
    std::wstring why;
    if (!ReadSkin(bytes, out, why)) {
        // The reader's message is prefixed with the quoted path.
        error = L"\"" + path + L"\": " + why;
        return false;
    }
    return true;
}

bool SaveSkinFile(const std::wstring& path, const Skin& skin, std::wstring& error) {
    std::string bytes = WriteSkin(skin);
    // An empty WriteSkin result means compression failed and is reported the same way as a write
    // failure.
    if (bytes.empty() || !rt::WriteFileAtomic(path, bytes)) {
        error = L"无法写入皮肤文件 \"" + path + L"\".";
        return false;
    }
    return true;
}

std::vector<std::wstring> ListSkinFiles(const std::wstring& folder) {
    std::wstring dir = folder;
    // Adds a backslash unless the folder already ends with a separator. An empty folder searches
    // the current directory.
    if (!dir.empty() && dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*.skn").c_str(), &fd);
    // No match or an unreadable folder gives an empty list.
    if (h == INVALID_HANDLE_VALUE) return {};
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    // Bare names are sorted before the folder is prefixed. The comparison is by wchar_t value, so
    // it is case-sensitive.
    std::sort(names.begin(), names.end());
    for (auto& n : names) n = dir + n;
    return names;
}

}  // namespace skin
