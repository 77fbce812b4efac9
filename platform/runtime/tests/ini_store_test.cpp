#include <gtest/gtest.h>

#include "runtime/ini_store.h"

using namespace rt;

TEST(IniStore, Placeholder) {
    IniStore ini;
    ini.WriteString(L"A", L"k", L"v");
    EXPECT_EQ(ini.ReadString(L"a", L"K", L""), L"v");
}
