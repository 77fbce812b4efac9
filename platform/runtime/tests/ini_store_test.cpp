#include <gtest/gtest.h>

#include "runtime/ini_store.h"

using namespace rt;

TEST(IniStore, Placeholder) {
    IniStore ini;
    ini.WriteString(L"A", L"k", L"v");
    EXPECT_EQ(ini.ReadString(L"a", L"K", L""), L"v");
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
