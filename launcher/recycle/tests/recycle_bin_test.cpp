/*
 * Tests the recycle bin store against a real list file in a temporary folder. Each test builds an
 * ItemStore over that file, attaches a RecycleBinStore to it and hands the bin back to the store,
 * so deleting an item fills the bin and restoring goes back through the store's write path. Tests
 * read the file afresh with rt::IniStore to check what reached the disk. Reopen stands for a
 * restart, after which Load reads the bin's section back and purges it. A FakeLog catches the
 * run-log rows that the commands write.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "launcher/recycle/recycle_bin.h"
#include "launcher/store/tests/store_fakes.h"
#include "launcher_files.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

using namespace vr;

namespace {

using vtest::FakeLog;

class RecycleBinTest : public ::testing::Test {
protected:
    // The executable and icon really exist, so Add keeps the icon and the start-up purge keeps
    // entries that point at exe_.
    void SetUp() override {
        file_ = folder_.Lists();
        exe_ = folder_.Touch(L"tool.exe");
        icon_ = folder_.Touch(L"tool.ico");
        Reopen();
    }
    void TearDown() override {
        // The bin was built on *store_, so it is destroyed before the store.
        bin_.reset();
        store_.reset();
    }
    // A fresh store and bin read from the file, as after a restart.
    void Reopen() {
        // The old bin goes before store_ is replaced because it refers to that store. The store
        // gets the bin pointer only once the new bin exists.
        bin_.reset();
        store_ = std::make_unique<ItemStore>(file_);
        store_->SetRunLog(&log_);
        bin_ = std::make_unique<RecycleBinStore>(*store_, &log_);
        store_->SetRecycleBin(bin_.get());
    }
    // Each call reads the file as it stands now, apart from whatever the store holds in memory.
    static rt::IniStore OnDisk(const std::wstring& file) { return rt::IniStore(file); }
    std::vector<std::wstring> RecycleKeys() { return OnDisk(file_).ReadSection(L"Recycle"); }

    vtest::LauncherFolder folder_{L"vt-recycle-"};
    const std::wstring dir_ = folder_.path;
    std::wstring file_, exe_, icon_;
    FakeLog log_;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<RecycleBinStore> bin_;
};

}  // namespace

// Add writes IL-name (the origin) and name (the path) for every entry. It adds A-name only for a
// non-empty argument and I-name only when the icon file exists: an empty argument drops A-t, and a
// missing icon drops I-t and empties the entry's Icon.
TEST_F(RecycleBinTest, AddWritesOnlyTheKeysThatHaveContent) {
    struct Case {
        std::wstring argument, icon;
        std::vector<std::wstring> keys;
    };
    const std::vector<Case> cases = {
        {L"-x", icon_, {L"IL-t", L"t", L"A-t", L"I-t"}},
        {L"", icon_, {L"IL-t", L"t", L"I-t"}},
        {L"-x", dir_ + L"missing.ico", {L"IL-t", L"t", L"A-t"}},
    };
    for (auto& c : cases) {
        // The same name t is added in every case, and each Add replaces the earlier keys, so the
        // section holds only this case's keys.
        RecycleEntry e = bin_->Add(L"应用-启动项目|L1", TCutData{L"t", exe_, c.argument, c.icon});
        EXPECT_EQ(RecycleKeys(), c.keys);
        EXPECT_EQ(e.Item.Argument, c.argument);
        EXPECT_EQ(e.Item.Icon, rt::FileExists(c.icon) ? c.icon : L"");
        EXPECT_EQ(e.Origin, L"应用-启动项目|L1");
    }
}

// DeleteItem moves the item out of its list section into [Recycle] and fires OnAdded once. After a
// restart, Load returns it with its origin, and Restore writes the name, A- and I- keys back,
// empties [Recycle] and logs one row.
TEST_F(RecycleBinTest, DeletedItemIsRestoredIntoItsListThroughTheFile) {
    ASSERT_EQ(store_->AddList(kApplication, L"工具", L"", L""), StoreResult::Done);
    store_->AddAppItem(L"工具", exe_, L"-a", icon_, nullptr, L"");
    std::vector<RecycleEntry> added;
    bin_->OnAdded = [&](const RecycleEntry& e) { added.push_back(e); };
    ASSERT_EQ(store_->DeleteItem(L"工具", store_->Item(L"工具", L"tool"), L""), StoreResult::Done);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(OnDisk(file_).ReadString(L"Recycle", L"IL-tool", L""), L"应用-启动项目|工具");
    EXPECT_FALSE(OnDisk(file_).ValueExists(L"工具", L"tool"));

    Reopen();  // a restart: the bin is read back from the file
    auto rows = bin_->Load();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (RecycleEntry{L"应用-启动项目|工具", TCutData{L"tool", exe_, L"-a", icon_}}));

    // Only rows written by Restore remain for the checks at the end.
    log_.rows.clear();
    std::wstring last;
    EXPECT_EQ(bin_->Restore(rows[0], last), RecycleBinStore::RestoreResult::Restored);
    rt::IniStore disk = OnDisk(file_);
    EXPECT_EQ(disk.ReadString(L"工具", L"tool", L""), exe_);
    EXPECT_EQ(disk.ReadString(L"工具", L"A-tool", L""), L"-a");
    EXPECT_EQ(disk.ReadString(L"工具", L"I-tool", L""), icon_);
    EXPECT_TRUE(disk.ReadSection(L"Recycle").empty());
    ASSERT_FALSE(log_.rows.empty());
    EXPECT_EQ(log_.rows.back().first, L";还原回收站列内容");
    EXPECT_EQ(log_.rows.back().second, L"分类-列表: 应用-启动项目|工具 - tool " + exe_);
}

// List A is not registered, while AB is, so a prefix match on AB must not count as A. The first
// restore creates A and fires OnListCreated once with 1 and A; the second goes into the list just
// made, keeping the order tool then other. last ends as the list restored into.
TEST_F(RecycleBinTest, RestoreRecreatesADeletedListEvenBesideALongerName) {
    ASSERT_EQ(store_->AddList(kApplication, L"AB", L"", L""), StoreResult::Done);
    std::vector<std::pair<unsigned, std::wstring>> created;
    bin_->OnListCreated = [&](unsigned k, const std::wstring& l) { created.emplace_back(k, l); };
    auto e1 = bin_->Add(L"应用-启动项目|A", TCutData{L"tool", exe_, L"", L""});
    auto e2 = bin_->Add(L"应用-启动项目|A", TCutData{L"other", folder_.Touch(L"other.exe"), L"", L""});
    std::wstring last;
    EXPECT_EQ(bin_->Restore(e1, last), RecycleBinStore::RestoreResult::Restored);
    EXPECT_EQ(bin_->Restore(e2, last), RecycleBinStore::RestoreResult::Restored);
    EXPECT_EQ(created, (std::vector<std::pair<unsigned, std::wstring>>{{1u, L"A"}}));
    rt::IniStore disk = OnDisk(file_);
    EXPECT_EQ(disk.ReadString(L"Application", L"A", L""), L"A");
    EXPECT_EQ(disk.ReadSection(L"A"), (std::vector<std::wstring>{L"tool", L"other"}));
    EXPECT_EQ(last, L"A");
}

// An entry whose target is a URL or a folder can be restored during the run. The one left behind
// (kept) is dropped by Load after the restart, together with its keys.
TEST_F(RecycleBinTest, WebAndFolderEntriesRestoreDuringTheRunAndGoAtTheNextStart) {
    // The folder path loses its trailing backslash so it matches the value written back into the
    // list.
    const std::wstring folder = rt::ExcludeTrailingBackslash(dir_);
    auto web = bin_->Add(L"网页-启动项目|站点", TCutData{L"home", L"http://example.invalid/", L"", L""});
    auto dir = bin_->Add(L"目录-启动项目|文件夹", TCutData{L"tmp", folder, L"", L""});
    bin_->Add(L"网页-启动项目|站点", TCutData{L"kept", L"http://kept.invalid/", L"", L""});
    std::wstring last;
    EXPECT_EQ(bin_->Restore(web, last), RecycleBinStore::RestoreResult::Restored);
    EXPECT_EQ(bin_->Restore(dir, last), RecycleBinStore::RestoreResult::Restored);
    rt::IniStore disk = OnDisk(file_);
    EXPECT_EQ(disk.ReadString(L"站点", L"home", L""), L"http://example.invalid/");
    EXPECT_EQ(disk.ReadString(L"文件夹", L"tmp", L""), folder);
    EXPECT_EQ(RecycleKeys(), (std::vector<std::wstring>{L"IL-kept", L"kept"}));

    Reopen();
    EXPECT_TRUE(bin_->Load().empty());
    EXPECT_TRUE(RecycleKeys().empty());
}

// After the restart, Load returns only tool. The entry for the missing gone.exe loses all of its
// keys, A- and I- included. The name MI-6, which contains I-, keeps its two keys in the file,
// although it does not come back as a row.
TEST_F(RecycleBinTest, StartUpPurgeDropsGoneFilesAndKeepsNamesWithCompanionMarks) {
    bin_->Add(L"应用-启动项目|L", TCutData{L"gone", dir_ + L"gone.exe", L"-x", icon_});
    bin_->Add(L"应用-启动项目|L", TCutData{L"MI-6", exe_, L"", L""});  // holds "I-"
    bin_->Add(L"应用-启动项目|L", TCutData{L"tool", exe_, L"", L""});
    Reopen();
    auto rows = bin_->Load();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Item.Name, L"tool");
    EXPECT_EQ(RecycleKeys(), (std::vector<std::wstring>{L"IL-MI-6", L"MI-6", L"IL-tool", L"tool"}));
}

// The second Add of tool has no argument or icon, and leaves no A-tool or I-tool from the first,
// so the single row after the restart carries the L2 origin and empty fields.
TEST_F(RecycleBinTest, ALaterEntryOfTheSameNameReplacesAllOfTheEarliersKeys) {
    bin_->Add(L"应用-启动项目|L1", TCutData{L"tool", exe_, L"-old", icon_});
    bin_->Add(L"应用-启动项目|L2", TCutData{L"tool", exe_, L"", L""});
    Reopen();
    auto rows = bin_->Load();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (RecycleEntry{L"应用-启动项目|L2", TCutData{L"tool", exe_, L"", L""}}));
}

// An origin of no known category gives UnknownCategory and leaves both keys. A file deleted after
// Add gives Refused, and the name key still holds its path.
TEST_F(RecycleBinTest, EntriesThatCannotBeRestoredStayInTheBin) {
    auto unknown = bin_->Add(L"别的|L", TCutData{L"tool", exe_, L"", L""});
    std::wstring last;
    EXPECT_EQ(bin_->Restore(unknown, last), RecycleBinStore::RestoreResult::UnknownCategory);
    EXPECT_EQ(RecycleKeys().size(), 2u);

    const std::wstring soon = folder_.Touch(L"soon.exe");
    auto gone = bin_->Add(L"应用-启动项目|L", TCutData{L"soon", soon, L"", L""});
    DeleteFileW(soon.c_str());
    EXPECT_EQ(bin_->Restore(gone, last), RecycleBinStore::RestoreResult::Refused);
    EXPECT_EQ(OnDisk(file_).ReadString(L"Recycle", L"soon", L""), soon);
}

// Remove drops every key of a. The argument of Clear is the count written into the log row.
// Clear(0) on an empty bin still logs with a count of 0, and with logging disabled no row is
// added, so only the rows from Clear(1) and the first Clear(0) remain.
TEST_F(RecycleBinTest, RemoveAndClearEmptyTheFile) {
    bin_->Add(L"应用-启动项目|L", TCutData{L"a", exe_, L"-x", icon_});
    bin_->Add(L"应用-启动项目|L", TCutData{L"b", exe_, L"", L""});
    bin_->Remove(L"a");
    EXPECT_EQ(RecycleKeys(), (std::vector<std::wstring>{L"IL-b", L"b"}));
    bin_->Clear(1);
    EXPECT_FALSE(OnDisk(file_).SectionExists(L"Recycle"));
    bin_->Clear(0);
    ASSERT_EQ(log_.rows.size(), 2u);
    EXPECT_EQ(log_.rows[1], (std::pair<std::wstring, std::wstring>{
                                L";清空了回收站内容", L"所以在回收站内的内容已经全部给清空,共清空内容 0 项."}));
    log_.enabled = false;
    bin_->Clear(0);
    EXPECT_EQ(log_.rows.size(), 2u);
}

// Four hundred separate Adds survive the restart in the order they were made.
TEST_F(RecycleBinTest, SeveralHundredEntriesComeBackAfterARestart) {
    for (int i = 0; i < 400; ++i)
        bin_->Add(L"应用-启动项目|L", TCutData{L"n" + std::to_wstring(i), exe_, L"", L""});
    Reopen();
    auto rows = bin_->Load();
    ASSERT_EQ(rows.size(), 400u);
    EXPECT_EQ(rows.front().Item.Name, L"n0");
    EXPECT_EQ(rows.back().Item.Name, L"n399");
}

// Every write of the bin takes the store's change path: a Lists.ini that
// cannot be written is reported once per command, memory keeps what the
// file holds, and no row is promised.
TEST_F(RecycleBinTest, FailedWritesOfTheBinAreReportedAndUndone) {
    // Collects every warning the store shows, so the test can check that exactly one appears per
    // command.
    struct Warnings : StoreWarnings {
        std::vector<std::wstring> shown;
        void ShowWarning(std::wstring_view t) override { shown.emplace_back(t); }
    } warnings;
    store_->SetWarnings(&warnings);
    ASSERT_EQ(store_->AddList(kApplication, L"工具", L"", L""), StoreResult::Done);
    bin_->Add(L"应用-启动项目|工具", TCutData{L"a", exe_, L"", L""});
    // This entry points at a missing file, so the purge case has something to drop. Its Load
    // returns only a while the file stays as it was.
    bin_->Add(L"应用-启动项目|工具", TCutData{L"gone", dir_ + L"gone.exe", L"", L""});
    std::vector<RecycleEntry> shown;
    // OnAdded is set after the setup Adds, so only the commands under test can fire it.
    bin_->OnAdded = [&](const RecycleEntry& e) { shown.push_back(e); };
    struct Case {
        const char* name;
        std::function<void()> command;
    };
    std::wstring last;
    const Case cases[] = {
        {"add", [&] { bin_->AddToRecycleBin(TCutData{L"b", exe_, L"", L""}, L"应用-启动项目|工具"); }},
        {"remove", [&] { EXPECT_EQ(bin_->Remove(L"a"), StoreResult::WriteFailed); }},
        {"clear", [&] { EXPECT_EQ(bin_->Clear(2), StoreResult::WriteFailed); }},
        {"purge", [&] { EXPECT_EQ(bin_->Load().size(), 1u); }},
        {"restore", [&] {
             // This restore must write both the list section and [Recycle], and the read-only file
             // refuses both.
             EXPECT_EQ(bin_->Restore({L"应用-启动项目|工具", TCutData{L"a", exe_, L"", L""}}, last),
                       RecycleBinStore::RestoreResult::WriteFailed);
         }},
    };
    // Each case snapshots the store's text and the file's bytes, makes the file read-only and runs
    // the command. It then expects one warning, unchanged text and bytes, no log row and no
    // OnAdded call.
    for (const Case& c : cases) {
        std::wstring before = store_->FListsIni().GetText();
        std::string bytes;
        ASSERT_TRUE(rt::ReadFileBytes(file_, bytes));
        warnings.shown.clear();
        log_.rows.clear();
        ASSERT_TRUE(SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY));
        c.command();
        // The attribute is reset before the checks, so the reads below and the next case see a
        // writable file.
        SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(warnings.shown, std::vector<std::wstring>{ItemStore::WriteFailedText(file_)}) << c.name;
        EXPECT_EQ(store_->FListsIni().GetText(), before) << c.name;
        std::string after;
        ASSERT_TRUE(rt::ReadFileBytes(file_, after));
        EXPECT_EQ(after, bytes) << c.name;
        EXPECT_TRUE(log_.rows.empty()) << c.name;
        EXPECT_TRUE(shown.empty()) << c.name;
    }
}

// Restoring over an item of the same name the list holds again: the entry
// goes back, and the item it replaces takes its place in the bin.
TEST_F(RecycleBinTest, ARestoreOverAnItemOfTheSameNameKeepsTheOtherInTheBin) {
    // After tool has gone into the bin, a newer tool is added to the list. Restoring puts exe_ and
    // -old into the list and moves newer.exe and -new into [Recycle].
    ASSERT_EQ(store_->AddList(kApplication, L"工具", L"", L""), StoreResult::Done);
    const std::wstring newer = folder_.Touch(L"newer.exe");
    auto entry = bin_->Add(L"应用-启动项目|工具", TCutData{L"tool", exe_, L"-old", L""});
    ASSERT_TRUE(store_->AddAppItem(L"工具", newer, L"-new", L"", nullptr, L"tool").Added());
    std::wstring last;
    EXPECT_EQ(bin_->Restore(entry, last), RecycleBinStore::RestoreResult::Restored);
    rt::IniStore disk = OnDisk(file_);
    EXPECT_EQ(disk.ReadString(L"工具", L"tool", L""), exe_);
    EXPECT_EQ(disk.ReadString(L"工具", L"A-tool", L""), L"-old");
    EXPECT_EQ(disk.ReadString(L"Recycle", L"tool", L""), newer);
    EXPECT_EQ(disk.ReadString(L"Recycle", L"A-tool", L""), L"-new");
}

// Several entries go back in one write; those the store refuses are told.
TEST_F(RecycleBinTest, RestoreAllTellsWhichEntriesStayed) {
    // RestoreAll writes once and counts one restored entry. The refused .hidden and the
    // unknown-category x stay, in the order given. StayedInBinText puts a header line and then
    // origin - name for each entry, joined by CRLF.
    auto good = bin_->Add(L"应用-启动项目|L", TCutData{L"tool", exe_, L"", L""});
    auto hidden = bin_->Add(L"应用-启动项目|L", TCutData{L".hidden", exe_, L"", L""});
    auto unknown = bin_->Add(L"别的|L", TCutData{L"x", exe_, L"", L""});
    auto report = bin_->RestoreAll({good, hidden, unknown});
    EXPECT_EQ(report.written, StoreResult::Done);
    EXPECT_EQ(report.restored, 1);
    EXPECT_EQ(report.stayed, (std::vector<RecycleEntry>{hidden, unknown}));
    EXPECT_EQ(StayedInBinText(report.stayed),
              L"以下启动项目没有还原, 仍在回收站内:\r\n应用-启动项目|L - .hidden\r\n别的|L - x");
    EXPECT_EQ(RecycleKeys(), (std::vector<std::wstring>{L"IL-x", L"x", L"IL-.hidden", L".hidden"}));
}

// What another program or an accident may leave in [Recycle]. Loading never
// raises; an entry goes back only into a list of its own category that a
// list may be; every other entry stays in the bin as it was, and no list or
// fixed section gets anything.
TEST_F(RecycleBinTest, HostileEntriesGoBackOnlyWhereTheyBelong) {
    // Each case writes a file with list L under [Application] and W under [Web], then the given
    // [Recycle] lines, and reopens. Load must not throw, and shown tells whether it yields one
    // row. RestoreAll must then put the item into the list named by into and register that list,
    // or else change nothing.
    struct Case {
        const char* what;
        std::wstring entry;  // lines of [Recycle]; $ is the item's file
        bool shown;          // a row after the load
        std::wstring into;   // the list that got the item; empty: it stayed in the bin
    };
    const Case cases[] = {
        {"a whole entry", L"IL-e=应用-启动项目|L\r\ne=$\r\n", true, L"L"},
        {"no origin", L"e=$\r\n", true, L""},
        {"a label of no category", L"IL-e=别的|L\r\ne=$\r\n", true, L""},
        {"no list", L"IL-e=应用-启动项目\r\ne=$\r\n", true, L""},
        {"an empty list", L"IL-e=应用-启动项目|\r\ne=$\r\n", true, L""},
        {"a list that is gone", L"IL-e=应用-启动项目|新表\r\ne=$\r\n", true, L"新表"},
        {"a list name holding a bar", L"IL-e=应用-启动项目|甲|乙\r\ne=$\r\n", true, L"甲|乙"},
        {"a list of another category", L"IL-e=网页-启动项目|L\r\ne=$\r\n", true, L""},
        {"the bin itself as the list", L"IL-e=应用-启动项目|Recycle\r\ne=$\r\n", true, L""},
        {"the mailbox as the list", L"IL-e=应用-启动项目|AddList\r\ne=$\r\n", true, L""},
        {"a category as the list", L"IL-e=目录-启动项目|Application\r\ne=$\r\n", true, L""},
        {"a list name no list may have", L"IL-e=应用-启动项目|Cut-N-Paste\r\ne=$\r\n", true, L""},
        {"companion keys only", L"IL-e=应用-启动项目|L\r\nA-e=-x\r\n", false, L""},
        {"an empty value", L"IL-e=应用-启动项目|L\r\ne=\r\n", false, L""},
        {"the same name twice", L"IL-e=应用-启动项目|L\r\ne=$\r\ne=$\r\n", true, L"L"},
    };
    const std::wstring lists = L"[Application]\r\nL=L\r\n\r\n[Web]\r\nW=W\r\n\r\n[L]\r\n\r\n[W]\r\n\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring entry = c.entry;
        // Every $ becomes the path of an existing file, so the start-up purge does not drop the
        // entry.
        for (size_t at; (at = entry.find(L'$')) != std::wstring::npos;) entry.replace(at, 1, exe_);
        ASSERT_TRUE(vtest::WriteAnsiFile(file_, lists + L"[Recycle]\r\n" + entry));
        Reopen();
        std::vector<RecycleEntry> rows;
        EXPECT_NO_THROW(rows = bin_->Load());
        ASSERT_EQ(rows.size(), c.shown ? 1u : 0u);
        // An entry that never became a row is not offered to RestoreAll.
        if (!c.shown) continue;
        const std::vector<std::wstring> sectionsBefore = OnDisk(file_).ReadSections();
        RecycleBinStore::RestoreReport report;
        EXPECT_NO_THROW(report = bin_->RestoreAll(rows));
        rt::IniStore disk = OnDisk(file_);
        // The entry stays as it was, no section is added, both category sections keep their single
        // line, no Directory section appears and list L stays empty.
        if (c.into.empty()) {
            EXPECT_EQ(report.stayed, rows);
            EXPECT_EQ(disk.ReadString(L"Recycle", L"e", L""), exe_);
            EXPECT_EQ(disk.ReadSections(), sectionsBefore);
            EXPECT_EQ(disk.ReadSectionValues(L"Application"), std::vector<std::wstring>{L"L=L"});
            EXPECT_EQ(disk.ReadSectionValues(L"Web"), std::vector<std::wstring>{L"W=W"});
            EXPECT_FALSE(disk.SectionExists(L"Directory"));
            EXPECT_TRUE(disk.ReadSection(L"L").empty());
        } else {
            // The list got the item, is registered under [Application] with its own name as the
            // value, and the bin lost its key. This holds even for a list that was absent or whose
            // name contains a bar.
            EXPECT_TRUE(report.stayed.empty());
            EXPECT_EQ(disk.ReadString(c.into, L"e", L""), exe_);
            EXPECT_EQ(disk.ReadString(L"Application", c.into, L""), c.into);
            EXPECT_FALSE(disk.ValueExists(L"Recycle", L"e"));
        }
    }
}

// A bin of many thousand entries loads whole and is cleared with its count.
TEST_F(RecycleBinTest, AHugeBinLoadsAndClearsWhole) {
    // Ten thousand entries, each an IL- key and a name key, are written straight into the file
    // rather than through one Add per entry.
    std::wstring text = L"[Recycle]\r\n";
    const int count = 10000;
    for (int i = 0; i < count; ++i) {
        const std::wstring n = L"n" + std::to_wstring(i);
        text += L"IL-" + n + L"=应用-启动项目|L\r\n" + n + L"=" + exe_ + L"\r\n";
    }
    ASSERT_TRUE(vtest::WriteAnsiFile(file_, text));
    Reopen();
    std::vector<RecycleEntry> rows = bin_->Load();
    ASSERT_EQ(rows.size(), size_t(count));
    EXPECT_EQ(rows.back().Item.Name, L"n9999");
    // The count passed to Clear is the one that appears in the single log row, 10000.
    EXPECT_EQ(bin_->Clear(static_cast<int>(rows.size())), StoreResult::Done);
    EXPECT_FALSE(OnDisk(file_).SectionExists(L"Recycle"));
    ASSERT_EQ(log_.rows.size(), 1u);
    EXPECT_EQ(log_.rows[0].second, L"所以在回收站内的内容已经全部给清空,共清空内容 10000 项.");
}
