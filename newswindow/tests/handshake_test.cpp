/*
 * Checks how Brivel.exe answers when it is loaded as a library and when it is started without
 * "Start". The IsSelfExport fixture counts this process's top-level windows, loads the program
 * with LoadLibraryW and looks up its "IsSelf" export. Its tests compare that count again after the
 * call, to show that loading ran none of the program's own code. The last two tests start the
 * program with argument lists that are not "Start", and call news::ShouldStart directly.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/handshake.h"
#include "newswindow/news_args.h"
#include "runtime/paths.h"

namespace {

using IsSelfFn = std::int32_t(__stdcall*)(std::int32_t);

// EnumWindows callback: p carries the address of an int counter, raised for each top-level window
// of the current process; returning TRUE keeps the enumeration going over every window.
BOOL CALLBACK CountOwn(HWND h, LPARAM p) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == GetCurrentProcessId()) ++*reinterpret_cast<int*>(p);
    return TRUE;
}

int CountOwnTopLevelWindows() {
    int n = 0;
    EnumWindows(CountOwn, reinterpret_cast<LPARAM>(&n));
    return n;
}

class IsSelfExport : public testing::Test {
protected:
    void SetUp() override {
        windowsBefore_ = CountOwnTopLevelWindows();
        // SetUp runs before the load, so windowsBefore_ is the baseline for the loaded module. An
        // ASSERT failing here ends the test before its body runs.
        module_ = LoadLibraryW((rt::ProgramFolder() + L"Brivel.exe").c_str());
        ASSERT_NE(module_, nullptr);
        // The cast goes through void* to turn GetProcAddress's FARPROC into the __stdcall
        // signature of the export.
        isSelf_ = reinterpret_cast<IsSelfFn>(reinterpret_cast<void*>(GetProcAddress(module_, "IsSelf")));
        ASSERT_NE(isSelf_, nullptr);
    }
    void TearDown() override {
        // module_ stays null when LoadLibraryW failed in SetUp, so it is freed only when it was
        // loaded.
        if (module_) FreeLibrary(module_);
    }
    HMODULE module_ = nullptr;
    IsSelfFn isSelf_ = nullptr;
    int windowsBefore_ = 0;
};

TEST_F(IsSelfExport, AnswersTheLaunchersRequest) {
    EXPECT_EQ(isSelf_(vr::kIsSelfRequest), vr::kIsSelfExpected);
    EXPECT_NE(vr::kIsSelfExpected, 0);
    // Loaded as a library, the program runs none of its own code.
    EXPECT_EQ(CountOwnTopLevelWindows(), windowsBefore_);
}

TEST_F(IsSelfExport, AddsOneConstantWithWrapAround) {
    // isSelf_(0) is 0 plus the constant, so it yields the constant itself.
    const std::int32_t offset = isSelf_(0);
    for (std::int32_t arg : {1, -1, 12345, INT_MAX, INT_MAX - 5, INT_MIN, INT_MIN + 1}) {
        // The expected value is summed as unsigned, where overflow wraps by definition: INT_MAX
        // plus a positive offset comes out negative.
        std::uint32_t sum = static_cast<std::uint32_t>(arg) + static_cast<std::uint32_t>(offset);
        EXPECT_EQ(isSelf_(arg), static_cast<std::int32_t>(sum)) << arg;
        EXPECT_EQ(isSelf_(arg), isSelf_(arg)) << arg;
    }
    // A positive constant pushes the top of the range over into the negatives.
    ASSERT_GT(offset, 0);
    EXPECT_LT(isSelf_(INT_MAX), 0);
}

TEST(BrivelProgram, EndsAtOnceWithoutStart) {
    // Only the exact first argument "Start" starts the program, so lower case, a longer word and
    // "Start" in second place must all end at once.
    for (const wchar_t* args : {L"", L" start", L" Starts", L" x Start"}) {
        std::wstring cmd = L"\"" + rt::ProgramFolder() + L"Brivel.exe\"" + args;
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        // CreateProcessW may write to its command-line buffer, so it gets the string's own
        // writable data.
        ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &si, &pi));
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0) << cmd;
        // Set to 1 first, so a failed GetExitCodeProcess cannot pass as exit code 0.
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

// argv[0] is the program name and only argv[1] decides. It has to equal "Start" exactly, in case
// and length, and later arguments are ignored.
TEST(NewsArgs, OnlyAFirstArgumentStartStarts) {
    struct Case {
        std::initializer_list<const wchar_t*> args;
        bool start;
    };
    for (const Case& c : {Case{{L"Brivel.exe"}, false}, Case{{L"Brivel.exe", L"Start"}, true},
                          Case{{L"Brivel.exe", L"start"}, false}, Case{{L"Brivel.exe", L"Starts"}, false},
                          Case{{L"Brivel.exe", L"Start", L"x"}, true},
                          Case{{L"Brivel.exe", L"x", L"Start"}, false}}) {
        std::vector<wchar_t*> argv;
        // ShouldStart takes wchar_t**, so the literals' pointers are gathered into a vector of
        // that type.
        for (const wchar_t* a : c.args) argv.push_back(const_cast<wchar_t*>(a));
        EXPECT_EQ(news::ShouldStart(static_cast<int>(argv.size()), argv.data()), c.start)
            << (argv.size() > 1 ? argv[1] : L"");
    }
}

}  // namespace
