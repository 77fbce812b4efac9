// What ships starts on a bare Windows: every program and library in the
// installed folder imports only DLLs that the folder holds or that every
// Windows has. (Wine carries DLLs of its own, so a start here proves nothing.)
// And it carries no test hook: no program or library there names one.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"
#include "pe_imports.h"
#include "test_hook_names.h"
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

namespace {

// The file alignment in the image's optional header; 0 when unreadable.
uint32_t FileAlignment(const std::string& image) {
    auto at = [&](size_t offset) -> uint32_t {
        if (offset + 4 > image.size()) return 0;
        uint32_t v;
        std::memcpy(&v, image.data() + offset, 4);
        return v;
    };
    uint32_t pe = at(0x3C);
    if (pe == 0 || at(pe) != 0x00004550) return 0;  // "PE\0\0"
    // Signature 4 bytes, file header 20, then FileAlignment at 36 in the
    // optional header (the same place for 32 and 64 bits).
    return at(pe + 4 + 20 + 36);
}

// Each library the launcher imports is loaded before its first line runs,
// with all that library loads in turn: the file dialogs (comdlg32, which
// brings the printing libraries) and the sounds (winmm) come at first use.
TEST(InstalledFolder, LauncherLeavesFileDialogsAndSoundsToTheirFirstUse) {
    std::string bytes;
    ASSERT_TRUE(rt::ReadFileBytes(e2e::InstallFolder() + L"Kq-Vantorel.exe", bytes));
    auto dlls = pe::ImportedDlls(bytes);
    ASSERT_TRUE(dlls);
    for (const std::string& dll : *dlls)
        for (const char* late : {"comdlg32.dll", "winmm.dll"})
            EXPECT_NE(rt::ToUtf8(Lower(rt::FromUtf8(dll))), late) << "Kq-Vantorel.exe imports " << dll;
}

// Sections on page boundaries in the file are mapped from it, and only the
// pages used count in the working set (Wine reads a 512-byte aligned image
// into private memory whole).
TEST(InstalledFolder, ShippedImagesArePageAlignedInTheirFiles) {
    for (const wchar_t* image : {L"Kq-Vantorel.exe", L"Hx.dll", L"Monitoring.dll", L"Floating.dll", L"Update.exe"}) {
        std::string bytes;
        ASSERT_TRUE(rt::ReadFileBytes(e2e::InstallFolder() + image, bytes)) << rt::ToUtf8(image);
        EXPECT_EQ(FileAlignment(bytes), 4096u) << rt::ToUtf8(image);
    }
}

}  // namespace

namespace {

// The names of the project's environment variables in an image's bytes, as
// wide (UTF-16) or narrow text: "VANTOREL_" and the capitals, digits and
// underscores after it.
std::set<std::string> VariableNames(const std::string& bytes) {
    const std::string prefix = "VANTOREL_";
    std::set<std::string> names;
    auto nameChar = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
    for (size_t step : {size_t(1), size_t(2)}) {
        std::string needle;
        for (char c : prefix) {
            needle += c;
            if (step == 2) needle += '\0';
        }
        for (size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) {
            std::string name;
            for (size_t i = at; i + step - 1 < bytes.size() && nameChar(bytes[i]) && (step == 1 || bytes[i + 1] == 0);
                 i += step)
                name += bytes[i];
            names.insert(name);
        }
    }
    return names;
}

bool Contains(const std::string& bytes, const std::string& text) { return bytes.find(text) != std::string::npos; }

std::string Wide(const wchar_t* text) {
    std::string bytes;
    for (const wchar_t* c = text; *c; ++c) {
        bytes += static_cast<char>(*c & 0xFF);
        bytes += static_cast<char>(*c >> 8);
    }
    return bytes;
}

// The diagnostics that stay in what ships, each listed in the README with
// what it does.
const std::set<std::string> kShippedDiagnostics = {"VANTOREL_STARTUP_TRACE"};

// The names the hooks are read under, each with its bytes in both forms.
std::vector<std::pair<std::string, std::string>> HookNames() {
    std::vector<std::pair<std::string, std::string>> names{{vtest::kHostSeamsExport, vtest::kHostSeamsExport}};
    for (const wchar_t* v : vtest::kHookVariables) {
        names.emplace_back(rt::ToUtf8(v), rt::ToUtf8(v));
        names.emplace_back(rt::ToUtf8(v) + " (wide)", Wide(v));
    }
    return names;
}

TEST(InstalledFolder, CarriesNoTestHook) {
    const std::wstring folder = e2e::InstallFolder();
    std::vector<std::wstring> images;
    std::set<std::wstring> top;
    Walk(folder, L"", images, top);
    for (const wchar_t* shipped : {L"kq-vantorel.exe", L"update.exe", L"gandry.exe", L"brivel.exe", L"hx.dll",
                                   L"monitoring.dll", L"floating.dll"})
        ASSERT_TRUE(top.count(shipped)) << rt::ToUtf8(shipped) << " missing in " << rt::ToUtf8(folder);
    for (const std::wstring& image : images) {
        std::string bytes;
        ASSERT_TRUE(rt::ReadFileBytes(folder + image, bytes)) << rt::ToUtf8(image);
        for (const auto& [hook, hookBytes] : HookNames())
            EXPECT_FALSE(Contains(bytes, hookBytes)) << rt::ToUtf8(image) << " names the test hook " << hook;
        for (const std::string& name : VariableNames(bytes))
            EXPECT_TRUE(kShippedDiagnostics.count(name))
                << rt::ToUtf8(image) << " reads " << name << ", which is no diagnostic the README lists";
    }
}

// The search above finds what it looks for: the tested copies carry the hooks.
TEST(InstalledFolder, TheTestedCopiesNameTheirHooks) {
    struct Case {
        const wchar_t* copy;
        std::string hook;
    };
    const Case cases[] = {
        {L"Brivel.exe", rt::ToUtf8(vtest::kNewsServerVariable)},
        {L"Update.exe", rt::ToUtf8(vtest::kUpdateServerVariable)},
        {L"Hx.dll", vtest::kHostSeamsExport},
    };
    for (const Case& c : cases) {
        std::string bytes;
        ASSERT_TRUE(rt::ReadFileBytes(e2e::TestedFolder() + c.copy, bytes)) << rt::ToUtf8(c.copy);
        const bool variable = c.hook.rfind("VANTOREL_", 0) == 0;
        EXPECT_TRUE(variable ? VariableNames(bytes).count(c.hook) > 0 : Contains(bytes, c.hook))
            << rt::ToUtf8(c.copy) << " does not name " << c.hook;
    }
}

}  // namespace
