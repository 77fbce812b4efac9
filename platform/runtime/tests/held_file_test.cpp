// Rewriting a file that other programs write with the system's profile
// functions: while the rewrite holds the file their writes fail (they can
// tell and write again), a file made meanwhile is read in turn, and a rewrite
// that was ended half-way is undone at the next start.
#include "runtime/held_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "damaged_files.h"
#include "runtime/paths.h"
#include "temp_folder.h"

using namespace rt;

namespace {

class HeldRewrite : public testing::Test {
protected:
    void SetUp() override { path_ = dir_.path + L"Lists.ini"; }
    void TearDown() override {
        SetRewriteHook({});
        SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    void Put(const std::wstring& path, std::string_view bytes) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD n;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
        CloseHandle(h);
    }
    std::string Get(const std::wstring& path) {
        std::string b;
        ReadFileBytes(path, b);
        return b;
    }
    // What a rewrite left beside the file.
    std::vector<std::wstring> Leftovers() {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((path_ + L".~*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return names;
        do names.push_back(fd.cFileName);
        while (FindNextFileW(h, &fd));
        FindClose(h);
        return names;
    }
    // A compose that appends a section to what the file holds.
    static bool Append(const HeldFile& file, std::string& out) {
        out = file.Bytes() + "[B]\r\nn=1\r\n";
        return true;
    }

    vtest::TempFolder dir_{L"vt-held-"};
    std::wstring path_;
};

// The contract with outside programs: WritePrivateProfileString fails while
// the file is held, so the writer knows its request did not get in; a reader
// still reads. Once the rewrite is done, the same call goes into the new file.
TEST_F(HeldRewrite, ProfileWritesFailWhileTheFileIsHeld) {
    Put(path_, "[A]\r\nk=v\r\n");
    BOOL wrote = TRUE;
    wchar_t read[16] = L"";
    SetRewriteHook([&](const std::wstring& path) {
        wrote = WritePrivateProfileStringW(L"AddList", L"x", L"1", path.c_str());
        GetPrivateProfileStringW(L"A", L"k", L"", read, 16, path.c_str());
    });
    ASSERT_TRUE(RewriteHeldFile(path_, Append));
    EXPECT_FALSE(wrote) << "a profile write got in while the file was held";
    EXPECT_STREQ(read, L"v");
    EXPECT_EQ(Get(path_), "[A]\r\nk=v\r\n[B]\r\nn=1\r\n");
    SetRewriteHook({});
    ASSERT_TRUE(WritePrivateProfileStringW(L"AddList", L"x", L"1", path_.c_str()));
    wchar_t after[16] = L"";
    GetPrivateProfileStringW(L"B", L"n", L"", after, 16, path_.c_str());
    EXPECT_STREQ(after, L"1");
    EXPECT_TRUE(Leftovers().empty());
}

// No file to hold: another program that makes one meanwhile is not written
// over; compose is asked again with that file.
TEST_F(HeldRewrite, AFileMadeMeanwhileIsReadInTurn) {
    struct Call {
        ReadStatus status;
        bool meanwhile;
        std::string bytes;
    };
    std::vector<Call> calls;
    SetRewriteHook([&](const std::wstring& path) {
        if (calls.size() == 1) EXPECT_TRUE(WritePrivateProfileStringW(L"AddList", L"x", L"1", path.c_str()));
    });
    ASSERT_TRUE(RewriteHeldFile(path_, [&](const HeldFile& file, std::string& out) {
        calls.push_back({file.Status(), file.MadeMeanwhile(), file.Bytes()});
        return Append(file, out);
    }));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].status, ReadStatus::Missing);
    EXPECT_FALSE(calls[0].meanwhile);
    EXPECT_EQ(calls[1].status, ReadStatus::Ok);
    EXPECT_TRUE(calls[1].meanwhile);
    EXPECT_EQ(calls[1].bytes, "[AddList]\r\nx=1\r\n");
    EXPECT_EQ(Get(path_), "[AddList]\r\nx=1\r\n[B]\r\nn=1\r\n");
}

// The stamp of the written file is what the next hold finds as long as no
// one else wrote; any outside write makes them differ.
TEST_F(HeldRewrite, TheWrittenStampTellsAnOutsideWriteApart) {
    Put(path_, "[A]\r\nk=v\r\n");
    FileStamp written;
    ASSERT_TRUE(RewriteHeldFile(path_, Append, &written));
    auto stampNow = [&] {
        FileStamp seen;
        EXPECT_FALSE(RewriteHeldFile(path_, [&](const HeldFile& file, std::string&) {
            seen = file.Stamp();
            return false;  // writes nothing
        }));
        return seen;
    };
    EXPECT_EQ(stampNow(), written);
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"k", L"w", path_.c_str()));  // same size, new bytes
    EXPECT_NE(stampNow(), written);
}

// A rewrite that cannot be made leaves the file as it was, and nothing
// beside it.
TEST_F(HeldRewrite, NothingIsWrittenOrLeftWhenTheRewriteFails) {
    const std::string before = "[A]\r\nk=v\r\n";
    struct Case {
        const char* name;
        std::function<void()> arrange, undo;
        std::function<bool(const HeldFile&, std::string&)> compose;
    };
    std::unique_ptr<corpus::Holder> holder;
    const std::vector<Case> cases = {
        {"read-only file", [&] { SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY); },
         [&] { SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL); }, Append},
        {"compose declines", [] {}, [] {}, [](const HeldFile&, std::string&) { return false; }},
        {"held by another program", [&] { holder = std::make_unique<corpus::Holder>(path_); },
         [&] { holder.reset(); }, Append},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(path_, before);
        c.arrange();
        EXPECT_FALSE(RewriteHeldFile(path_, c.compose));
        c.undo();
        EXPECT_EQ(Get(path_), before);
        EXPECT_TRUE(Leftovers().empty());
    }
    // No folder: nothing is made.
    const std::wstring nowhere = dir_.path + L"missing\\Lists.ini";
    EXPECT_FALSE(RewriteHeldFile(nowhere, Append));
    EXPECT_FALSE(FileExists(nowhere));
}

// A program ended during a rewrite leaves the old bytes beside the file,
// which may be cut short: the next start puts them back. A copy of a running
// program, or of another file, is left alone.
TEST_F(HeldRewrite, AnInterruptedRewriteIsUndoneAtTheNextStart) {
    const std::wstring dead = path_ + L".~4194300-5.old";  // no such process
    const std::wstring own = path_ + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-9.old";
    const std::wstring other = dir_.path + L"Config.ini.~4194300-1.old";
    Put(path_, "[A]\r\nk=ne");
    Put(dead, "[A]\r\nk=v\r\n");
    Put(own, "own");
    Put(other, "other");
    RestoreInterruptedRewrite(path_);
    EXPECT_EQ(Get(path_), "[A]\r\nk=v\r\n");
    EXPECT_FALSE(FileExists(dead));
    EXPECT_TRUE(FileExists(own));
    EXPECT_TRUE(FileExists(other));
}

}  // namespace
