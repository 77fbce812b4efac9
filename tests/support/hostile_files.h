#pragma once
// The hostile cases of a user's INI file, for the tables of the two stores
// (Lists.ini, Config.ini): the damaged-file corpus, and the clean file held
// by another program, read-only, with a folder in its place, with a line of
// a megabyte, with the user's comments, in UTF-16 big-endian. Each case says
// what the store must make of it; Laid puts it on disk, ExpectOutcome checks
// the file afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "damaged_files.h"
#include "runtime/ini_store.h"
#include "runtime/text.h"

namespace corpus {

// How a case finds the file, besides its bytes.
enum class Trap { None, Held, ReadOnly, FolderInTheWay };

struct Hostile {
    std::string name;
    std::string bytes;
    Trap trap = Trap::None;
    bool stored = true;   // a change reaches the file
    bool copied = false;  // the file as it was is kept as <file>.bak first
    // 1: what kText holds reads as written; 0: nothing is read (the store is
    // empty, the settings the defaults); -1: the damage decides.
    int reads = 1;
    std::string kept;  // bytes the written file still holds
};

inline std::vector<Hostile> HostileCases() {
    const std::string clean = rt::ToAnsi(kText);
    std::vector<Hostile> cases;
    for (const Case& c : Cases()) cases.push_back({c.name, c.bytes, Trap::None, true, c.lossy, c.intact ? 1 : -1, {}});
    const std::string big = "C:\\" + std::string(1 << 20, 'x');
    std::string utf16be = "\xFE\xFF";
    for (wchar_t ch : kText) {
        utf16be += static_cast<char>(ch >> 8);
        utf16be += static_cast<char>(ch & 0xFF);
    }
    cases.push_back({"held by another program", clean, Trap::Held, false, false, 0, {}});
    cases.push_back({"read-only", clean, Trap::ReadOnly, false, false, 1, {}});
    cases.push_back({"a folder where the file should be", "", Trap::FolderInTheWay, false, false, 0, {}});
    cases.push_back({"a line of a megabyte", "[Big]\r\nHuge=" + big + "\r\n" + clean, Trap::None, true, false, 1,
                     "Huge=" + big});
    cases.push_back({"the user's comments", clean, Trap::None, true, false, 1, rt::ToAnsi(L"; 备注\r\n")});
    cases.push_back({"UTF-16 big-endian", utf16be, Trap::None, true, false, 1, {}});
    return cases;
}

// A case on disk at file (what was there before, and its copy, gone first),
// its trap kept until Lift.
class Laid {
public:
    Laid(const std::wstring& file, const Hostile& c) : file_(file) {
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(file.c_str());
        RemoveDirectoryW(file.c_str());
        DeleteFileW((file + L".bak").c_str());
        if (c.trap == Trap::FolderInTheWay) {
            EXPECT_TRUE(CreateDirectoryW(file.c_str(), nullptr));
            return;
        }
        EXPECT_TRUE(rt::WriteFileAtomic(file, c.bytes));
        if (c.trap == Trap::Held) holder_ = std::make_unique<Holder>(file);
        if (c.trap == Trap::ReadOnly) SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    ~Laid() {
        Lift();
        RemoveDirectoryW(file_.c_str());
    }
    Laid(const Laid&) = delete;
    Laid& operator=(const Laid&) = delete;
    // The holder lets go and the file is writable again.
    void Lift() {
        holder_.reset();
        SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

private:
    std::wstring file_;
    std::unique_ptr<Holder> holder_;
};

// After one change of the store over a case (the trap lifted): a change
// stored keeps what the case says and says only the copy it kept; one
// refused is said and never writes over the file; the copy holds the file as
// it was.
inline void ExpectOutcome(const Hostile& c, const std::wstring& file, bool stored, size_t said) {
    EXPECT_EQ(stored, c.stored);
    std::string now;
    rt::ReadFileBytes(file, now);
    if (c.stored) {
        if (!c.kept.empty()) {
            EXPECT_NE(now.find(c.kept), std::string::npos);
        }
        EXPECT_EQ(said, c.copied ? 1u : 0u);
    } else {
        EXPECT_GT(said, 0u);  // never silent
        if (c.trap != Trap::FolderInTheWay) {
            EXPECT_EQ(now, c.bytes);  // never written over
        }
    }
    std::string copy;
    EXPECT_EQ(rt::ReadFileBytes(file + L".bak", copy), c.copied);
    if (c.copied) {
        EXPECT_EQ(copy, c.bytes);
    }
}

}  // namespace corpus
