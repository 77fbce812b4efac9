#pragma once
// Files as other programs and accidents leave them, for the tests of the two
// INI stores: junk, a cut file, an editor's UTF-8 without a mark, bytes that
// are no GBK, a cut UTF-16 file, repeated keys and sections; and a clean
// file beside them. Each holds [Settings] Log=0 and CheckUpdate=0, a list
// 软件 with its item 记事本, and a shown list, where its damage leaves them.
// Also a holder that keeps a file open without sharing, as a scanner or a
// backup tool does.
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/text.h"

namespace corpus {

inline const std::wstring kText =
    L"; 备注\r\n"
    L"[Settings]\r\nLog=0\r\nCheckUpdate=0\r\n\r\n"
    L"[ShowList]\r\n软件=软件\r\n\r\n"
    L"[Application]\r\n软件=软件\r\n\r\n"
    L"[软件]\r\n记事本=C:\\Windows\\notepad.exe\r\n";

struct Case {
    const char* name;
    std::string bytes;
    // The reader cannot take all of it in: a copy is kept before a write.
    bool lossy;
    // Log=0 and 记事本 read as written.
    bool intact;
};

inline std::string Junk(size_t size) {
    std::string b(size, '\0');
    unsigned x = 12345;
    for (auto& c : b) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return b;
}

inline std::string Utf16LE(const std::wstring& t) {
    std::string b = "\xFF\xFE";
    for (wchar_t c : t) {
        b += static_cast<char>(c & 0xFF);
        b += static_cast<char>(c >> 8);
    }
    return b;
}

inline std::vector<Case> Cases() {
    const std::string gbk = rt::ToAnsi(kText);  // the tests run in code page 936
    // Cut inside the last line, and inside a double-byte character (记事本
    // is the last Chinese text).
    std::string cutInLine = gbk.substr(0, gbk.size() - 6);
    std::string cutInChar = gbk.substr(0, gbk.find("\xB1\xBE") + 1);
    std::string badGbk = gbk;
    badGbk.insert(badGbk.find("CheckUpdate"), "\x80\xFF=\xFF\r\n");
    return {
        {"clean GBK", gbk, false, true},
        {"empty", "", false, false},
        {"4 KB of junk", Junk(4096), true, false},
        {"cut inside a character", cutInChar, true, false},
        {"cut inside a line", cutInLine, false, false},
        {"UTF-8 without a mark", rt::ToUtf8(kText), false, true},
        {"UTF-8 mark with bytes that are no UTF-8", "\xEF\xBB\xBF" + rt::ToUtf8(kText) + "x=\xC3\r\n", true, true},
        {"bytes that are no GBK", badGbk, true, true},
        {"UTF-16 of odd length", Utf16LE(kText) + "\x41", true, true},
        {"repeated key", gbk + rt::ToAnsi(L"[Settings]\r\nLog=1\r\n"), true, true},
        {"repeated section", gbk + rt::ToAnsi(L"[软件]\r\n写字板=C:\\w.exe\r\n"), true, true},
        {"keys before any section", rt::ToAnsi(L"孤=1\r\n") + gbk, true, true},
        {"a null character", gbk + std::string("x=\0\r\n", 5), true, true},
    };
}

// Keeps a file open without any sharing until released or destroyed.
class Holder {
public:
    explicit Holder(const std::wstring& path)
        : h_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~Holder() { Release(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool Holds() const { return h_ != INVALID_HANDLE_VALUE; }
    void Release() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }
    // Lets go of the file after ms milliseconds, on a thread of its own.
    void ReleaseAfter(DWORD ms) {
        auto* arg = new Later{h_, ms};
        h_ = INVALID_HANDLE_VALUE;
        if (HANDLE t = CreateThread(nullptr, 0, &Holder::CloseLater, arg, 0, nullptr)) CloseHandle(t);
    }

private:
    struct Later {
        HANDLE h;
        DWORD ms;
    };
    static DWORD WINAPI CloseLater(void* p) {
        auto* a = static_cast<Later*>(p);
        Sleep(a->ms);
        CloseHandle(a->h);
        delete a;
        return 0;
    }
    HANDLE h_;
};

// Whether another handle can open the file for reading with full sharing:
// false proves the holder's lock is honoured (by Wine, too).
inline bool OpensForReading(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

}  // namespace corpus
