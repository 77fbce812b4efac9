// Guards on the test environment: the program must see the code page of a
// Chinese Windows, or every ANSI text test means nothing.
#include <gtest/gtest.h>
#include <windows.h>

TEST(Environment, AnsiCodePageIs936) { EXPECT_EQ(GetACP(), 936u); }

TEST(Environment, Is32BitProcess) { EXPECT_EQ(sizeof(void*), 4u); }
