#pragma once
// Test support: copies of our test plug-ins (bin/test-plugins) staged in a
// temporary folder under chosen names, their settings files, and the calls
// they recorded.
#include <windows.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "../../../tests/support/temp_folder.h"

namespace plugtest {

inline std::wstring BuiltPlugin(const wchar_t* name) {
    return rt::ProgramFolder() + L"test-plugins\\" + name + L".dll";
}

// "VrPlugRecorder" staged as folder + file; name/about/log, when given, go
// to its settings file (ANSI). Returns the staged path.
inline std::wstring Stage(const std::wstring& folder, const wchar_t* built, const std::wstring& file,
                          const std::wstring& name = {}, const std::wstring& about = {},
                          const std::wstring& log = {}, bool icon = true) {
    std::wstring path = folder + file;
    rt::ForceDirectories(rt::ExtractFilePath(path));
    if (!CopyFileW(BuiltPlugin(built).c_str(), path.c_str(), FALSE)) return {};
    std::wstring ini = L"[Plugin]\r\n";
    if (!name.empty()) ini += L"Name=" + name + L"\r\n";
    if (!about.empty()) ini += L"About=" + about + L"\r\n";
    if (!log.empty()) ini += L"Log=" + log + L"\r\n";
    if (!icon) ini += L"Icon=0\r\n";
    rt::WriteFileAtomic(path + L".ini", rt::ToAnsi(ini));
    return path;
}

// The lines a plug-in recorded (in its own file or the shared one).
inline std::vector<std::string> Calls(const std::wstring& file) {
    std::string bytes;
    std::vector<std::string> lines;
    if (!rt::ReadFileBytes(file, bytes)) return lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// "Verb k=v k=v" -> {"" : "Verb", k : v}.
inline std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> f;
    std::istringstream in(line);
    std::string word;
    in >> word;
    f[""] = word;
    while (in >> word) {
        size_t eq = word.find('=');
        if (eq == std::string::npos) f[word] = "";
        else f[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return f;
}

// The hex form the plug-ins record texts in, of ANSI bytes.
inline std::string HexOf(const std::string& bytes) {
    static const char* d = "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : bytes) {
        r += d[c >> 4];
        r += d[c & 15];
    }
    return r;
}

inline std::string PtrHex(const void* p) {
    char buf[32];
    snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(p)));
    return buf;
}

using TempFolder = vtest::TempFolder;

}  // namespace plugtest
