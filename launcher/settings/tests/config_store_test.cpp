// Config.ini's owner against real files: every change reaches the file or
// leaves memory as the file holds it, said once; held, damaged and hostile
// files; the shown lists.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "damaged_files.h"
#include "hostile_files.h"
#include "launcher/settings/config_ini.h"
#include "launcher/settings/config_store.h"
#include "launcher/settings/load_settings.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "temp_folder.h"

namespace cfg = vr::cfg;
using vr::ConfigStore;

namespace {

using vtest::TempFolder;

std::string Bytes(const std::wstring& file) {
    std::string b;
    rt::ReadFileBytes(file, b);
    return b;
}

struct Said {
    std::vector<std::wstring> texts;
    void Attach(ConfigStore& c) {
        c.SetWarnings([this](const std::wstring& t) { texts.push_back(t); });
    }
};

}  // namespace

TEST(ConfigStoreTest, AMissingFolderIsMadeAtTheFirstChange) {
    TempFolder tmp;
    ConfigStore config(tmp.path + L"Config\\Config.ini");
    Said said;
    said.Attach(config);
    ASSERT_TRUE(config.Change([](rt::IniStore& ini) { cfg::Write(ini, cfg::Log, false); }));
    EXPECT_FALSE(cfg::Read(rt::IniStore(tmp.path + L"Config\\Config.ini"), cfg::Log));
    EXPECT_TRUE(said.texts.empty());
}

// Whatever the change, a write the file refuses leaves memory and the file as
// they were, and is said once in the one text of Config.ini.
TEST(ConfigStoreTest, AFailedWriteIsPutBackAndSaidOnce) {
    TempFolder tmp;
    const std::wstring file = tmp.path + L"Config.ini";
    const std::string start = rt::ToAnsi(L"[Settings]\r\nLog=1\r\n[ShowList]\r\n甲=甲\r\n乙=乙\r\n");
    struct Case {
        const char* name;
        std::function<bool(ConfigStore&)> change;
    };
    const Case cases[] = {
        {"a key", [](ConfigStore& c) { return c.Change([](rt::IniStore& i) { cfg::Write(i, cfg::Log, false); }); }},
        {"a section erased", [](ConfigStore& c) { return c.Change([](rt::IniStore& i) { i.EraseSection(L"Settings"); }); }},
        {"a shown list added", [](ConfigStore& c) { return c.AddShownList(L"丙"); }},
        {"a shown list removed", [](ConfigStore& c) { return c.RemoveShownList(L"甲"); }},
        {"the shown lists reordered", [](ConfigStore& c) { return c.SetShownLists({L"乙", L"甲"}); }},
        {"a held change saved", [](ConfigStore& c) {
             c.Hold([](rt::IniStore& i) { cfg::Write(i, cfg::MainFormWidth, 900); });
             return c.Save();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(rt::WriteFileAtomic(file, start));
        ConfigStore config(file);
        Said said;
        said.Attach(config);
        const std::wstring before = config.Ini().GetText();
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_FALSE(c.change(config));
        EXPECT_EQ(said.texts, std::vector<std::wstring>{L"配置文件无法写入: " + file});
        EXPECT_EQ(Bytes(file), start);
        // What Hold keeps stays in memory by design, for the next write.
        if (std::string(c.name) != "a held change saved") {
            EXPECT_EQ(config.Ini().GetText(), before);
        }
    }
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A change that changes nothing leaves the file as it is, byte for byte.
TEST(ConfigStoreTest, AChangeThatChangesNothingWritesNothing) {
    TempFolder tmp;
    const std::wstring file = tmp.path + L"Config.ini";
    const std::string start = "[Settings]\r\nLog = 1\r\n\r\n\r\n[ShowList]\r\nA=A\r\n";
    ASSERT_TRUE(rt::WriteFileAtomic(file, start));
    ConfigStore config(file);
    EXPECT_TRUE(config.Change([](rt::IniStore& i) { cfg::Write(i, cfg::Log, true); }));
    EXPECT_TRUE(config.AddShownList(L"A"));
    EXPECT_TRUE(config.RemoveShownList(L"B"));
    EXPECT_TRUE(config.Save());
    EXPECT_EQ(Bytes(file), start);
}

TEST(ConfigStoreTest, ShownListsKeepTheirOrderAndCompareExactly) {
    TempFolder tmp;
    const std::wstring file = tmp.path + L"Config.ini";
    ASSERT_TRUE(rt::WriteFileAtomic(file, rt::ToAnsi(L"[ShowList]\r\nWork=Work\r\n软件=软件\r\n")));
    ConfigStore config(file);
    EXPECT_TRUE(config.IsShownList(L"Work"));
    EXPECT_FALSE(config.IsShownList(L"work"));
    EXPECT_FALSE(config.IsShownList(L"Wor"));
    ASSERT_TRUE(config.AddShownList(L"网站"));
    ASSERT_TRUE(config.AddShownList(L"软件"));  // there already: stays in place
    EXPECT_EQ(rt::IniStore(file).ReadSection(cfg::kShowList), (std::vector<std::wstring>{L"Work", L"软件", L"网站"}));
    ASSERT_TRUE(config.RemoveShownList(L"软件"));
    ASSERT_TRUE(config.SetShownLists({L"网站", L"Work"}));
    rt::IniStore back(file);
    EXPECT_EQ(back.ReadSection(cfg::kShowList), (std::vector<std::wstring>{L"网站", L"Work"}));
    EXPECT_EQ(back.ReadString(cfg::kShowList, L"网站", L""), L"网站");
    ASSERT_TRUE(config.SetShownLists({}));
    EXPECT_TRUE(rt::IniStore(file).ReadSection(cfg::kShowList).empty());
    EXPECT_EQ(config.ShownLists(), std::vector<std::wstring>{});
}

// Config.ini as other programs and accidents leave it (hostile_files.h):
// what the owner reads of each, whether a change reaches the file, whether a
// copy is kept first, and what it says.
TEST(ConfigStoreTest, HostileFilesAreRefusedOrSurvived) {
    TempFolder tmp;
    const std::wstring file = tmp.path + L"Config.ini";
    for (const corpus::Hostile& c : corpus::HostileCases()) {
        SCOPED_TRACE(c.name);
        corpus::Laid laid(file, c);
        ConfigStore config(file);
        Said said;
        said.Attach(config);
        config.SayIfUnreadable();
        vr::Settings read = vr::LoadSettings(config.Ini(), [] { return false; });
        if (c.reads >= 0) {
            EXPECT_EQ(read.On(vr::Flag::WriteLog), c.reads == 0);
            EXPECT_EQ(config.IsShownList(L"软件"), c.reads == 1);
        }
        bool stored = config.Change([](rt::IniStore& i) { cfg::Write(i, cfg::WindowSize, true); });
        laid.Lift();
        corpus::ExpectOutcome(c, file, stored, said.texts.size());
        if (stored) {
            rt::IniStore back(file);
            EXPECT_TRUE(cfg::Read(back, cfg::WindowSize));
            if (c.reads == 1) {
                EXPECT_FALSE(cfg::Read(back, cfg::Log));
            }
        }
    }
}

// Comments survive every change that leaves their section; a change that
// drops one (its section rewritten) keeps the file as it was, and says so.
TEST(ConfigStoreTest, ACommentDroppedByAChangeIsKeptInACopy) {
    TempFolder tmp;
    const std::wstring file = tmp.path + L"Config.ini";
    const std::string start = "[Settings]\r\n; my own\r\nLog=1\r\n\r\n[ShowList]\r\n; tabs at start\r\nA=A\r\nB=B\r\n";
    ASSERT_TRUE(rt::WriteFileAtomic(file, start));
    ConfigStore config(file);
    Said said;
    said.Attach(config);
    ASSERT_TRUE(config.Change([](rt::IniStore& i) { cfg::Write(i, cfg::Log, false); }));
    EXPECT_NE(Bytes(file).find("; my own\r\nLog=0\r\n"), std::string::npos);
    EXPECT_FALSE(rt::FileExists(file + L".bak"));
    std::string before = Bytes(file);
    ASSERT_TRUE(config.SetShownLists({L"B", L"A"}));
    EXPECT_EQ(Bytes(file + L".bak"), before);
    EXPECT_EQ(said.texts, std::vector<std::wstring>{ConfigStore::CommentsKeptText(file + L".bak")});
    EXPECT_NE(Bytes(file).find("; my own"), std::string::npos);
}

// Config.ini held by another program at start: the settings are the
// defaults for this run, but neither a change nor the exit write puts the
// defaults over the user's file; once it reads, the change is made over
// what it holds.
TEST(ConfigStoreTest, AHeldFileKeepsTheUsersSettings) {
    TempFolder tmp;
    const std::wstring file = tmp.path + L"Config.ini";
    const std::string original = rt::ToAnsi(corpus::kText);
    ASSERT_TRUE(rt::WriteFileAtomic(file, original));
    corpus::Holder holder(file);
    ASSERT_TRUE(holder.Holds());
    ConfigStore config(file);
    Said said;
    said.Attach(config);
    vr::Settings read = vr::LoadSettings(config.Ini(), [] { return false; });
    EXPECT_TRUE(read.On(vr::Flag::WriteLog));  // the default: the file said 0

    EXPECT_FALSE(config.Change([](rt::IniStore& i) { cfg::Write(i, cfg::WindowSize, true); }));
    EXPECT_FALSE(config.Save());  // the exit write
    EXPECT_EQ(said.texts, (std::vector<std::wstring>(2, ConfigStore::UnreadableText(file))));
    holder.Release();
    EXPECT_EQ(Bytes(file), original);

    ASSERT_TRUE(config.Change([](rt::IniStore& i) { cfg::Write(i, cfg::WindowSize, true); }));
    rt::IniStore back(file);
    EXPECT_FALSE(cfg::Read(back, cfg::Log));
    EXPECT_FALSE(cfg::Read(back, cfg::CheckUpdate));
    EXPECT_TRUE(back.ValueExists(cfg::kShowList, L"软件"));
    EXPECT_TRUE(cfg::Read(back, cfg::WindowSize));
    EXPECT_TRUE(config.IsShownList(L"软件"));
}
