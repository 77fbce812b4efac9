/*
 * Round-trips a string and a DWORD through rt::RegKey under a test key of the current user, and
 * checks that each value is read only as its own type.
 */
#include <gtest/gtest.h>

#include "runtime/registry.h"

using namespace rt;

TEST(Registry, StringAndDwordRoundTrip) {
    const std::wstring path = L"SOFTWARE\\VantorelTest\\Registry";
    DeleteRegTree(HKEY_CURRENT_USER, path);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, path));
    {
        RegKey k;
        // Opening without create fails while the key is missing.
        EXPECT_FALSE(k.Open(HKEY_CURRENT_USER, path, false));
        ASSERT_TRUE(k.Open(HKEY_CURRENT_USER, path, true));
        EXPECT_TRUE(k.WriteString(L"Path", L"C:\\程序\\"));
        EXPECT_TRUE(k.WriteDword(L"VersionInt", 20019));
    }
    // The writing key was closed when its block ended; this one opens read-only.
    RegKey k;
    ASSERT_TRUE(k.Open(HKEY_CURRENT_USER, path, false, KEY_READ));
    EXPECT_EQ(k.ReadString(L"Path").value_or(L"?"), L"C:\\程序\\");
    EXPECT_EQ(k.ReadDword(L"VersionInt").value_or(0), 20019u);
    EXPECT_FALSE(k.ReadString(L"Missing").has_value());
    // A value of the other type is not read as this one.
    EXPECT_FALSE(k.ReadDword(L"Path").has_value());
    EXPECT_FALSE(k.ReadString(L"VersionInt").has_value());
    k.Close();
    EXPECT_TRUE(DeleteRegTree(HKEY_CURRENT_USER, L"SOFTWARE\\VantorelTest"));
}
