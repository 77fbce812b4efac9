#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "damaged_files.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

using namespace rt;

namespace {

class IniFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempFolder(L"vt-ini-");
        ASSERT_FALSE(dir_.empty());
        path_ = dir_ + L"Lists.ini";
    }
    void TearDown() override { RemoveTree(dir_); }
    void Put(const std::string& bytes) {
        HANDLE h = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD n;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
        CloseHandle(h);
    }
    std::string Get() {
        std::string b;
        EXPECT_TRUE(ReadFileBytes(path_, b));
        return b;
    }
    std::wstring dir_, path_;
};

}  // namespace

// Each encoding is read and written back byte for byte, BOM included.
TEST_F(IniFile, EncodingsRoundTripByteForByte) {
    const std::wstring text = L"[软件]\r\n记事本=C:\\Windows\\notepad.exe\r\nA-记事本=-n\r\n\r\n";
    struct Case {
        const char* name;
        TextEncoding enc;
        std::string bytes;
    };
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (wchar_t c : text) {
        le += static_cast<char>(c & 0xFF);
        le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    const Case cases[] = {
        // 软件 in GBK: C8 ED BC FE; 记事本: BC C7 CA C2 B1 BE
        {"ansi", TextEncoding::Ansi,
         "[\xC8\xED\xBC\xFE]\r\n\xBC\xC7\xCA\xC2\xB1\xBE=C:\\Windows\\notepad.exe\r\n"
         "A-\xBC\xC7\xCA\xC2\xB1\xBE=-n\r\n\r\n"},
        {"utf8", TextEncoding::Utf8Bom, "\xEF\xBB\xBF" + ToUtf8(text)},
        {"utf16le", TextEncoding::Utf16LE, le},
        {"utf16be", TextEncoding::Utf16BE, be},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.bytes);
        IniStore ini(path_);
        EXPECT_EQ(ini.Encoding(), c.enc);
        EXPECT_EQ(ini.ReadString(L"软件", L"记事本", L""), L"C:\\Windows\\notepad.exe");
        EXPECT_EQ(ini.ReadString(L"软件", L"A-记事本", L""), L"-n");
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(Get(), c.bytes);
        // A change is written in the file's own encoding.
        ini.WriteString(L"软件", L"新", L"值");
        ASSERT_TRUE(ini.UpdateFile());
        IniStore again(path_);
        EXPECT_EQ(again.Encoding(), c.enc);
        EXPECT_EQ(again.ReadString(L"软件", L"新", L""), L"值");
    }
}

TEST_F(IniFile, MissingFileIsWrittenInAnsi) {
    IniStore ini(path_);
    EXPECT_EQ(ini.Encoding(), TextEncoding::Ansi);
    EXPECT_TRUE(ini.ReadSections().empty());
    ini.WriteString(L"Application", L"软件", L"软件");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Get(), "[Application]\r\n\xC8\xED\xBC\xFE=\xC8\xED\xBC\xFE\r\n\r\n");
}

// An ANSI file cannot hold a Thai letter (cp936): rather than "?", the file
// becomes UTF-16 LE with a mark, readable by the system's profile functions,
// and stays so. A file whose text fits stays ANSI.
TEST_F(IniFile, AnsiFileWidensToUtf16ForCharactersOutsideItsCodePage) {
    Put("[Config]\r\nTitleEx=\xC8\xED\xBC\xFE\r\n\r\n");
    IniStore ini(path_);
    ini.WriteString(L"Config", L"Skin", L"蓝");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ini.Encoding(), TextEncoding::Ansi);
    EXPECT_EQ(Get(), "[Config]\r\nTitleEx=\xC8\xED\xBC\xFE\r\nSkin=\xC0\xB6\r\n\r\n");

    ini.WriteString(L"Config", L"TitleEx", L"软件 ก");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ini.Encoding(), TextEncoding::Utf16LE);
    EXPECT_EQ(Get(), EncodeText(L"[Config]\r\nTitleEx=软件 ก\r\nSkin=蓝\r\n\r\n", TextEncoding::Utf16LE));
    wchar_t buf[64] = {};
    GetPrivateProfileStringW(L"Config", L"TitleEx", L"missing", buf, 64, path_.c_str());
    EXPECT_STREQ(buf, L"软件 ก");

    IniStore again(path_);
    EXPECT_EQ(again.ReadString(L"Config", L"TitleEx", L""), L"软件 ก");
    again.WriteString(L"Config", L"TitleEx", L"x");  // fits ANSI again: stays UTF-16
    ASSERT_TRUE(again.UpdateFile());
    EXPECT_EQ(Get(), EncodeText(L"[Config]\r\nTitleEx=x\r\nSkin=蓝\r\n\r\n", TextEncoding::Utf16LE));
}

TEST(IniStore, FitsAnsiTellsLostCharacters) {
    EXPECT_TRUE(FitsAnsi(L""));
    EXPECT_TRUE(FitsAnsi(L"C:\\软件\\a.exe"));
    EXPECT_FALSE(FitsAnsi(L"ก"));
    EXPECT_TRUE(FitsAnsi(L"a\u00E9"));   // pinyin é is in cp936
    EXPECT_FALSE(FitsAnsi(L"a\u00C5"));  // Å is not, not even as a best-fit "A"
    EXPECT_FALSE(FitsAnsi(L"?\u0E01"));
}

TEST(IniStore, OrderAndCaseRules) {
    IniStore ini;
    ini.WriteString(L"B", L"x", L"1");
    ini.WriteString(L"A", L"z", L"1");
    ini.WriteString(L"A", L"y", L"2");
    ini.WriteString(L"a", L"Z", L"3");  // same section and key, other case: replaced in place
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::wstring>{L"B", L"A"}));
    EXPECT_EQ(ini.ReadSection(L"A"), (std::vector<std::wstring>{L"z", L"y"}));
    EXPECT_EQ(ini.ReadSectionValues(L"a"), (std::vector<std::wstring>{L"z=3", L"y=2"}));

    // A section erased and written again goes to the end.
    ini.EraseSection(L"b");
    EXPECT_FALSE(ini.SectionExists(L"B"));
    ini.WriteString(L"B", L"x", L"4");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::wstring>{L"A", L"B"}));

    ini.DeleteKey(L"A", L"Z");
    EXPECT_FALSE(ini.ValueExists(L"A", L"z"));
    EXPECT_TRUE(ini.SectionExists(L"A"));  // an emptied section stays
    EXPECT_EQ(ini.GetText(), L"[A]\r\ny=2\r\n\r\n[B]\r\nx=4\r\n\r\n");
}

TEST(IniStore, DuplicatesMergeSectionsAndKeepFirstKey) {
    IniStore ini;
    ini.SetText(L"[S]\r\nk=first\r\na=1\r\n[T]\r\nt=1\r\n[s]\r\nK=second\r\nb=2\r\n");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::wstring>{L"S", L"T"}));
    EXPECT_EQ(ini.ReadString(L"S", L"k", L""), L"first");
    EXPECT_EQ(ini.ReadSection(L"S"), (std::vector<std::wstring>{L"k", L"a", L"b"}));
}

TEST(IniStore, ParsingOfLines) {
    IniStore ini;
    ini.SetText(
        L"ignored=before any section\n"
        L"; a comment\n"
        L"[ Sec ]\n"
        L"  key = a=b=c\n"
        L"empty=\n"
        L"noequals\n"
        L"\n"
        L"[Other]\r\n"
        L"x=1");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::wstring>{L"Sec", L"Other"}));
    EXPECT_EQ(ini.ReadString(L"Sec", L"key", L"?"), L"a=b=c");  // value: all after the first "="
    EXPECT_EQ(ini.ReadString(L"Sec", L"empty", L"?"), L"");
    EXPECT_TRUE(ini.ValueExists(L"Sec", L"noequals"));
    EXPECT_EQ(ini.ReadString(L"Other", L"x", L"?"), L"1");  // last line without line end
}

// A hand-edited file: blanks on both sides of the first "=" are dropped, and
// only a line that begins with "[" and ends with "]" opens a section.
TEST(IniStore, HandEditedLines) {
    IniStore ini;
    ini.SetText(
        L"[Config]\n"
        L"Browser = C:\\x.exe\n"
        L"Tab\t=\t2 \n"
        L"Gap=  a = b\n"
        L"[x\n"                   // no closing bracket: a key line of Config
        L"[y] ;note\n"            // text after the bracket: a key line too
        L"y]\n"
        L"[]\n"                   // an empty name is a section all the same
        L"e=1\n");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::wstring>{L"Config", L""}));
    struct Case {
        const wchar_t *key, *value;
    } cases[] = {
        {L"Browser", L"C:\\x.exe"}, {L"Tab", L"2"}, {L"Gap", L"a = b"},
        {L"[x", L""}, {L"[y] ;note", L""}, {L"y]", L""},
    };
    for (auto& c : cases) {
        EXPECT_TRUE(ini.ValueExists(L"Config", c.key)) << c.key;
        EXPECT_EQ(ini.ReadString(L"Config", c.key, L"?"), c.value) << c.key;
    }
    EXPECT_EQ(ini.ReadString(L"", L"e", L"?"), L"1");
    EXPECT_FALSE(ini.SectionExists(L"x"));
    EXPECT_FALSE(ini.SectionExists(L"y"));
}

TEST(IniStore, IntegerAndBooleanReads) {
    IniStore ini;
    ini.SetText(L"[S]\nOne=1\nZero=0\nEmpty=\nWord=yes\nNum=42\nNeg=-3\n");
    struct Case {
        const wchar_t* key;
        int def;
        int want;
    } cases[] = {{L"One", 7, 1},    {L"Zero", 7, 0}, {L"Empty", 7, 7}, {L"Word", 7, 7},
                 {L"Missing", 7, 7}, {L"Num", 7, 42}, {L"Neg", 7, -3}};
    for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger(L"S", c.key, c.def), c.want) << ToUtf8(c.key);
    EXPECT_TRUE(ini.ReadBool(L"S", L"One", false));
    EXPECT_FALSE(ini.ReadBool(L"S", L"Zero", true));
    EXPECT_TRUE(ini.ReadBool(L"S", L"Empty", true));
    EXPECT_FALSE(ini.ReadBool(L"S", L"Word", false));
    ini.WriteBool(L"S", L"B", true);
    ini.WriteInteger(L"S", L"I", -12);
    EXPECT_EQ(ini.ReadString(L"S", L"B", L""), L"1");
    EXPECT_EQ(ini.ReadString(L"S", L"I", L""), L"-12");
}

TEST_F(IniFile, FailedWriteLeavesOldFileWhole) {
    Put("[A]\r\nk=old\r\n\r\n");
    IniStore ini(path_);
    ini.WriteString(L"A", L"k", L"new");
    // A read-only target cannot be replaced: the write fails and says so.
    ASSERT_TRUE(SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(ini.UpdateFile());
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Get(), "[A]\r\nk=old\r\n\r\n");
    // No temporary file is left behind.
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir_ + L"*.tmp").c_str(), &fd);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    // A target held open without sharing cannot be replaced either.
    HANDLE held = CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ini.UpdateFile());
    CloseHandle(held);
    EXPECT_EQ(Get(), "[A]\r\nk=old\r\n\r\n");
    // A folder that does not exist fails too.
    ini.SetFileName(dir_ + L"missing\\Lists.ini");
    EXPECT_FALSE(ini.UpdateFile());
}

// A reader that has the file open for a moment (another program, or this
// one's own read of it) delays the write instead of failing it: the change
// would otherwise be lost.
// A reader that holds the file briefly: closes the handle it is given after 150 ms.
DWORD WINAPI CloseAfterAWhile(void* h) {
    Sleep(150);
    CloseHandle(static_cast<HANDLE>(h));
    return 0;
}

TEST_F(IniFile, WriteWaitsForABriefReaderOfTheTarget) {
    Put("[A]\r\nk=old\r\n\r\n");
    IniStore ini(path_);
    ini.WriteString(L"A", L"k", L"new");
    HANDLE held = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    HANDLE closer = CreateThread(nullptr, 0, CloseAfterAWhile, held, 0, nullptr);
    ASSERT_NE(closer, nullptr);
    EXPECT_TRUE(ini.UpdateFile());
    WaitForSingleObject(closer, INFINITE);
    CloseHandle(closer);
    EXPECT_EQ(Get(), "[A]\r\nk=new\r\n\r\n");
}

TEST(IniStore, TextRoundTrip) {
    IniStore ini;
    const std::wstring text = L"[Application]\r\n软件=软件\r\nN-软件=常用的一些软件.\r\n\r\n[软件]\r\n\r\n";
    ini.SetText(text);
    EXPECT_EQ(ini.GetText(), text);
}

// Duplicate keys in a file: the first of a name wins, case ignored the way
// names compare, also among many keys of one section.
TEST(IniStore, DuplicateKeysOfALargeSection) {
    std::wstring text = L"[S]\r\n";
    for (int i = 0; i < 20000; ++i) text += L"k" + std::to_wstring(i) + L"=" + std::to_wstring(i) + L"\r\n";
    text += L"[T]\r\nÄ=1\r\nKey=1\r\n[S]\r\nK5=dup\r\nk20000=new\r\n[t]\r\nä=2\r\nKEY=2\r\nkey2=3\r\n";
    IniStore ini;
    ini.SetText(text);
    EXPECT_EQ(ini.ReadSection(L"S").size(), 20001u);
    EXPECT_EQ(ini.ReadString(L"S", L"k5", L""), L"5");
    EXPECT_EQ(ini.ReadString(L"S", L"K20000", L""), L"new");
    EXPECT_EQ(ini.ReadSectionValues(L"T"),
              (std::vector<std::wstring>{L"Ä=1", L"Key=1", L"key2=3"}));
}

namespace {
// One kind of change to a store, named for the failure message.
struct StoreChange {
    const char* name;
    std::function<void(IniStore&)> change;
};
using LinePairs = std::vector<std::pair<std::wstring, std::wstring>>;
}  // namespace

// Every kind of change, alone and mixed, is undone by Rollback down to the
// exact text (order of sections and keys, values, case of names).
TEST(IniStore, RollbackUndoesEachKindOfChange) {
    const std::wstring start = L"[A]\r\nk1=v1\r\nK2=v2\r\n\r\n[B]\r\nx=1\r\n\r\n[AddList]\r\n0=L\r\n\r\n";
    const StoreChange cases[] = {
        {"new value", [](IniStore& i) { i.WriteString(L"a", L"k2", L"changed"); }},
        {"new key", [](IniStore& i) { i.WriteString(L"B", L"y", L"2"); }},
        {"new section", [](IniStore& i) { i.WriteString(L"C", L"z", L"3"); }},
        {"deleted key", [](IniStore& i) { i.DeleteKey(L"A", L"k1"); }},
        {"erased section", [](IniStore& i) { i.EraseSection(L"a"); }},
        {"lines set", [](IniStore& i) { i.SetSectionLines(L"addlist", LinePairs{{L"0", L"M"}, {L"1", L"f"}, {L"1", L"g"}}); }},
        {"lines emptied", [](IniStore& i) { i.SetSectionLines(L"AddList", {}); }},
        {"text replaced", [](IniStore& i) { i.SetText(L"[Z]\r\nq=w\r\n"); }},
        {"mixed", [](IniStore& i) {
             i.DeleteKey(L"A", L"K2");
             i.WriteString(L"A", L"k1", L"x");
             i.EraseSection(L"B");
             i.WriteString(L"B", L"x", L"again");
             i.SetText(i.GetText() + L"[D]\r\nd=1\r\n");
             i.WriteString(L"A", L"new", L"n");
         }},
    };
    for (const StoreChange& c : cases) {
        IniStore ini;
        ini.SetText(start);
        ini.BeginJournal();
        c.change(ini);
        EXPECT_NE(ini.GetText(), start) << c.name;
        ini.Rollback();
        EXPECT_EQ(ini.GetText(), start) << c.name;
        EXPECT_FALSE(ini.Journaling());
        // Kept changes stay, and nothing is recorded afterwards.
        ini.BeginJournal();
        c.change(ini);
        std::wstring changed = ini.GetText();
        ini.EndJournal();
        ini.WriteString(L"E", L"e", L"1");
        ini.Rollback();
        EXPECT_EQ(ini.GetText(), changed + L"[E]\r\ne=1\r\n\r\n") << c.name;
    }
}

namespace {
std::wstring Render(const IniStore::SectionLines& lines) {
    std::wstring r;
    for (size_t i = 0; i < lines.Count(); ++i)
        r += lines.IsKey(i) ? lines.Key(i) + L"=" + lines.Value(i) + L";" : L"#" + lines.Key(i) + L";";
    return r;
}
}  // namespace

// Lines taken for a walk in pieces stay as they were taken whatever changes
// the section afterwards, while the store shows the change.
TEST(IniStore, LinesTakenStayAsTheyWereThroughEveryKindOfChange) {
    const std::wstring start = L"[A]\r\nk1=v1\r\n;note\r\nK2=v2\r\n\r\n[B]\r\nx=1\r\n";
    const std::wstring taken = L"k1=v1;#;note;K2=v2;";
    const StoreChange cases[] = {
        {"new value", [](IniStore& i) { i.WriteString(L"a", L"k2", L"changed"); }},
        {"new key", [](IniStore& i) { i.WriteString(L"A", L"k3", L"v3"); }},
        {"deleted key", [](IniStore& i) { i.DeleteKey(L"A", L"k1"); }},
        {"erased section", [](IniStore& i) { i.EraseSection(L"A"); }},
        {"lines set", [](IniStore& i) { i.SetSectionLines(L"A", LinePairs{{L"k1", L"other"}}); }},
        {"text replaced", [](IniStore& i) { i.SetText(L"[A]\r\nk1=new\r\n"); }},
        {"cleared", [](IniStore& i) { i.Clear(); }},
        {"rolled back", [](IniStore& i) {
             i.BeginJournal();
             i.WriteString(L"A", L"k1", L"x");
             i.DeleteKey(L"A", L"K2");
             i.WriteString(L"A", L"k4", L"y");
             i.Rollback();
             i.WriteString(L"A", L"k1", L"after");
         }},
    };
    for (const StoreChange& c : cases) {
        IniStore ini;
        ini.SetText(start);
        IniStore::SectionLines lines = ini.Lines(L"a");
        ASSERT_EQ(Render(lines), taken) << c.name;
        c.change(ini);
        EXPECT_NE(ini.GetText(), start) << c.name;
        EXPECT_EQ(Render(lines), taken) << c.name;
        // Lines taken now show the store as it is now.
        EXPECT_NE(Render(ini.Lines(L"A")), taken) << c.name;
    }
    // Lines taken inside a journal keep what they saw through its rollback.
    IniStore ini;
    ini.SetText(start);
    ini.BeginJournal();
    ini.WriteString(L"A", L"k1", L"journaled");
    IniStore::SectionLines lines = ini.Lines(L"A");
    ini.Rollback();
    EXPECT_EQ(Render(lines), L"k1=journaled;#;note;K2=v2;");
    EXPECT_EQ(Render(ini.Lines(L"A")), taken);
    EXPECT_EQ(ini.Lines(L"none").Count(), 0u);
}

TEST(IniStore, SectionLinesKeepRepeatedKeysInPlace) {
    IniStore ini;
    ini.SetText(L"[A]\r\nk=v\r\n[AddList]\r\nold=1\r\n[B]\r\nx=1\r\n");
    ini.SetSectionLines(L"addlist", {{L"1", L"L"}, {L"2", L"a"}, {L"2", L"b"}});
    EXPECT_EQ(ini.GetText(), L"[A]\r\nk=v\r\n\r\n[AddList]\r\n1=L\r\n2=a\r\n2=b\r\n\r\n[B]\r\nx=1\r\n\r\n");
    ini.SetSectionLines(L"AddList", {});
    EXPECT_FALSE(ini.SectionExists(L"AddList"));
    ini.SetSectionLines(L"New", {{L"k", L"v"}});
    EXPECT_EQ(ini.ReadSections().back(), L"New");
}

// A file another program holds open without sharing is never taken as an
// empty store: nothing is written over it while it stays unreadable, and once
// it reads, the changes made meanwhile are made over its content.
TEST_F(IniFile, HeldFileIsNeitherEmptiedNorWrittenOver) {
    const std::string original = "; kept\r\n[Settings]\r\nLog=0\r\n[ShowList]\r\nA=A\r\n";
    Put(original);
    corpus::Holder holder(path_);
    ASSERT_TRUE(holder.Holds());
    ASSERT_FALSE(corpus::OpensForReading(path_)) << "the lock is not honoured here";

    IniStore ini(path_);
    EXPECT_EQ(ini.State(), LoadState::Unreadable);
    ini.WriteString(L"Settings", L"WindowSize", L"1");
    EXPECT_FALSE(ini.UpdateFile());
    holder.Release();
    EXPECT_EQ(Get(), original);

    ASSERT_TRUE(ini.UpdateFile());
    IniStore back(path_);
    EXPECT_EQ(back.ReadString(L"Settings", L"Log", L"?"), L"0");
    EXPECT_EQ(back.ReadString(L"ShowList", L"A", L"?"), L"A");
    EXPECT_EQ(back.ReadString(L"Settings", L"WindowSize", L"?"), L"1");
}

// A holder that lets go within a moment is waited for.
TEST_F(IniFile, BriefHolderIsWaitedFor) {
    Put("[S]\r\nk=v\r\n");
    corpus::Holder holder(path_);
    ASSERT_TRUE(holder.Holds());
    holder.ReleaseAfter(300);
    IniStore ini(path_);
    EXPECT_EQ(ini.State(), LoadState::Read);
    EXPECT_EQ(ini.ReadString(L"S", L"k", L""), L"v");
}

// A change rolled back is not made again once the file reads.
TEST_F(IniFile, RolledBackChangeIsNotMadeAgain) {
    Put("[S]\r\nk=v\r\n");
    corpus::Holder holder(path_);
    ASSERT_TRUE(holder.Holds());
    IniStore ini(path_);
    ini.BeginJournal();
    ini.WriteString(L"S", L"gone", L"1");
    EXPECT_FALSE(ini.UpdateFile());
    ini.Rollback();
    holder.Release();
    ASSERT_TRUE(ini.Recover());
    EXPECT_FALSE(ini.ValueExists(L"S", L"gone"));
    EXPECT_EQ(ini.ReadString(L"S", L"k", L""), L"v");
    EXPECT_FALSE(ini.Modified());
}

// How each file of the corpus reads, and what a write over it keeps.
TEST_F(IniFile, DamagedFilesAreToldAndCopiedBeforeTheFirstWrite) {
    for (const corpus::Case& c : corpus::Cases()) {
        SCOPED_TRACE(c.name);
        DeleteFileW((path_ + L".bak").c_str());
        Put(c.bytes);
        IniStore ini(path_);
        EXPECT_EQ(ini.State(), c.lossy ? LoadState::Damaged : LoadState::Read);
        EXPECT_FALSE(ini.Modified());
        if (c.intact) {
            EXPECT_EQ(ini.ReadString(L"软件", L"记事本", L""), L"C:\\Windows\\notepad.exe");
        }
        ini.WriteString(L"Settings", L"New", L"新");
        ASSERT_TRUE(ini.UpdateFile());
        std::string copy;
        EXPECT_EQ(ReadFileBytes(path_ + L".bak", copy), c.lossy);
        if (c.lossy) {
            EXPECT_EQ(copy, c.bytes);
        }
        EXPECT_EQ(ini.TakeKeptCopy(), c.lossy ? path_ + L".bak" : L"");
        EXPECT_EQ(ini.TakeKeptCopy(), L"");  // said once
        // A second write makes no second copy.
        ini.WriteString(L"Settings", L"New", L"2");
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(ini.TakeKeptCopy(), L"");
        EXPECT_EQ(GetFileAttributesW((path_ + L".2.bak").c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// UTF-8 without a mark reads as UTF-8 and is written back the same way; GBK
// whose bytes happen to be valid UTF-8 stays GBK.
TEST_F(IniFile, Utf8WithoutMarkIsToldFromGbk) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding enc;
        std::wstring name0;
    };
    const Case cases[] = {
        {"UTF-8 Chinese", ToUtf8(L"[软件]\r\n记事本=C:\\n.exe\r\n"), TextEncoding::Utf8, L"记事本"},
        // CF B5 CD B3 C4 BF C2 BC: four two-byte UTF-8 characters as well
        {"GBK valid as UTF-8", "[\xC8\xED\xBC\xFE]\r\n\xCF\xB5\xCD\xB3\xC4\xBF\xC2\xBC=C:\\n.exe\r\n",
         TextEncoding::Ansi, L"系统目录"},
        {"plain ASCII", "[S]\r\nnote=C:\\n.exe\r\n", TextEncoding::Ansi, L"note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& bytes = c.bytes;
        Put(bytes);
        IniStore ini(path_);
        EXPECT_EQ(ini.Encoding(), c.enc);
        EXPECT_EQ(ini.State(), LoadState::Read);
        std::vector<std::wstring> sections = ini.ReadSections();
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(ini.ReadString(sections[0], c.name0, L""), L"C:\\n.exe");
        ini.WriteString(sections[0], L"写字板", L"C:\\w.exe");
        ASSERT_TRUE(ini.UpdateFile());
        std::wstring added = L"写字板=C:\\w.exe\r\n\r\n";
        // Written back in the encoding it was read in (an ANSI file that
        // gets 写字板 stays ANSI: code page 936 holds it).
        EXPECT_EQ(Get(), bytes + (c.enc == TextEncoding::Utf8 ? ToUtf8(added) : ToAnsi(added)));
    }
}

// Writing a value a key already holds is no change.
TEST(IniStore, OnlyRealChangesMarkTheStore) {
    struct Step {
        const char* name;
        std::function<void(IniStore&)> change;
        bool changes;
    };
    const Step steps[] = {
        {"same value", [](IniStore& i) { i.WriteString(L"s", L"K", L"v"); }, false},
        {"other value", [](IniStore& i) { i.WriteString(L"S", L"k", L"w"); }, true},
        {"new key", [](IniStore& i) { i.WriteString(L"S", L"n", L"v"); }, true},
        {"missing key deleted", [](IniStore& i) { i.DeleteKey(L"S", L"none"); }, false},
        {"key deleted", [](IniStore& i) { i.DeleteKey(L"S", L"k"); }, true},
        {"missing section erased", [](IniStore& i) { i.EraseSection(L"none"); }, false},
        {"section erased", [](IniStore& i) { i.EraseSection(L"S"); }, true},
        {"same lines", [](IniStore& i) { i.SetSectionLines(L"S", {{L"k", L"v"}}); }, false},
        {"other lines", [](IniStore& i) { i.SetSectionLines(L"S", {{L"k", L"v"}, {L"k", L"w"}}); }, true},
    };
    std::wstring dir = MakeTempFolder(L"vt-mod-");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        {
            HANDLE h = CreateFileW((dir + L"a.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD n;
            WriteFile(h, "[S]\r\nk=v\r\n", 10, &n, nullptr);
            CloseHandle(h);
        }
        IniStore loaded(dir + L"a.ini");
        s.change(loaded);
        EXPECT_EQ(loaded.Modified(), s.changes);
    }
    RemoveTree(dir);
}

namespace {

// A write the system takes in part or not at all (a full disk; here a
// pipe nobody reads, which takes what fits in its buffer and then nothing)
// fails with a reason to show, never with error 0.
TEST(WriteAll, AShortWriteFailsWithAReason) {
    const std::wstring name = L"\\\\.\\pipe\\vr-writeall-" + std::to_wstring(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096, 4096,
                                     0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    HANDLE client = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    DWORD mode = PIPE_NOWAIT;
    ASSERT_TRUE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
    const std::string bytes(64 * 1024, 'x');
    SetLastError(0);
    EXPECT_FALSE(rt::WriteAll(client, bytes.data(), bytes.size()));
    EXPECT_NE(GetLastError(), 0u);
    CloseHandle(client);
    CloseHandle(server);

    // A file takes it all, in more than one piece of the system's.
    const std::wstring folder = rt::MakeTempFolder(L"vr-writeall");
    const std::wstring file = rt::IncludeTrailingBackslash(folder) + L"all.bin";
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string big(3 * 1024 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = char(i * 31u >> 5);
    EXPECT_TRUE(rt::WriteAll(h, big.data(), big.size()));
    CloseHandle(h);
    std::string back;
    ASSERT_TRUE(rt::ReadFileBytes(file, back));
    EXPECT_TRUE(back == big);
    rt::RemoveTree(folder);
}

}  // namespace
// Text set on a store that holds nothing is a change like any other: a
// rollback takes it away again (a rewrite of a file's only section).
TEST(IniStore, RollbackUndoesTextSetOnAnEmptyStore) {
    IniStore ini;
    ini.SetText(L"[L]\r\na=1\r\n");
    ini.BeginJournal();
    ini.EraseSection(L"L");
    ini.Clear();
    ini.SetText(L"[L]\r\nb=2\r\n");
    ini.Rollback();
    EXPECT_EQ(ini.GetText(), L"[L]\r\na=1\r\n\r\n");
}

// Comments a user wrote into a clean file stay where they were through the
// store's changes: in front of their section, between its keys, at the
// file's head and end.
TEST_F(IniFile, CommentsOfACleanFileSurviveChanges) {
    const std::string original =
        "; my launcher\r\n"
        "[Settings]\r\n"
        "; 1 = on\r\n"
        "Log=1\r\n"
        ";Browser=C:\\old.exe\r\n"
        "\r\n"
        "; the tabs\r\n"
        "[ShowList]\r\n"
        "A=A\r\n"
        "; end\r\n";
    Put(original);
    IniStore ini(path_);
    EXPECT_EQ(ini.State(), LoadState::Read);
    EXPECT_EQ(ini.ReadSection(L"Settings"), std::vector<std::wstring>{L"Log"});
    ini.WriteString(L"Settings", L"Log", L"0");
    ini.WriteString(L"Settings", L"CheckUpdate", L"0");
    ini.WriteString(L"ShowList", L"B", L"B");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Get(),
              "; my launcher\r\n"
              "[Settings]\r\n"
              "; 1 = on\r\n"
              "Log=0\r\n"
              "CheckUpdate=0\r\n"
              ";Browser=C:\\old.exe\r\n"
              "\r\n"
              "; the tabs\r\n"
              "[ShowList]\r\n"
              "A=A\r\n"
              "B=B\r\n"
              "; end\r\n"
              "\r\n");
    EXPECT_EQ(ini.TakeKeptCopy(), L"");
}
