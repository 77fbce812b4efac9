// Shared main of the test programs: GoogleTest, with Windows' error boxes
// switched off so that a crashing test never waits on a dialog.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // Output goes to a file under Wine: unbuffered, so that a test program
    // that dies still shows how far it got.
    setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
