// What ships starts on a bare Windows: every program and library in the
// installed folder imports only DLLs that the folder holds or that every
// Windows has. (Wine carries DLLs of its own, so a start here proves nothing.)
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "pe_imports.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

std::wstring Lower(std::wstring_view s) { return rt::AsciiLower(s); }

bool IsImage(const std::wstring& name) {
    std::wstring n = Lower(name);
    for (const wchar_t* ext : {L".exe", L".dll"})
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ext) == 0) return true;
    return false;
}

// Every program and library under folder (relative names), and the names of
// the files at its top, where the system looks first for a program's DLLs.
void Walk(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>& images,
          std::set<std::wstring>& top) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + relative + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Walk(folder, relative + name + L"\\", images, top);
            continue;
        }
        if (relative.empty()) top.insert(Lower(name));
        if (IsImage(name)) images.push_back(relative + name);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

TEST(InstalledFolder, ImportsOnlyItsOwnAndTheSystemsDlls) {
    const std::wstring folder = e2e::InstallFolder();
    std::vector<std::wstring> images;
    std::set<std::wstring> top;
    Walk(folder, L"", images, top);
    for (const wchar_t* shipped : {L"kq-vantorel.exe", L"update.exe", L"gandry.exe", L"brivel.exe", L"hx.dll"})
        ASSERT_TRUE(top.count(shipped)) << rt::ToUtf8(shipped) << " missing in " << rt::ToUtf8(folder);
    for (const std::wstring& image : images) {
        std::string bytes;
        ASSERT_TRUE(rt::ReadFileBytes(folder + image, bytes)) << rt::ToUtf8(image);
        auto dlls = pe::ImportedDlls(bytes);
        ASSERT_TRUE(dlls) << rt::ToUtf8(image) << " is no readable image";
        for (const std::string& dll : *dlls) {
            bool beside = top.count(Lower(rt::FromUtf8(dll))) > 0;
            EXPECT_TRUE(beside || pe::IsWindowsSystemDll(dll))
                << rt::ToUtf8(image) << " imports " << dll << ", which a bare Windows lacks";
        }
    }
}

}  // namespace
