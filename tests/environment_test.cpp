// Guards on the test environment: the program must see the code page of a
// Chinese Windows, or every ANSI text test means nothing.
#include <gtest/gtest.h>
#include <windows.h>

TEST(Environment, AnsiCodePageIs936) { EXPECT_EQ(GetACP(), 936u); }

TEST(Environment, Is32BitProcess) {
#ifdef _WIN64
    // The 64-bit test build serves machines whose kernel runs no 32-bit code.
    GTEST_SKIP() << "64-bit test build";
#else
    EXPECT_EQ(sizeof(void*), 4u);
#endif
}
