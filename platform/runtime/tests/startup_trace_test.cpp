/*
 * Checks that rt::StartupMark writes one line per mark, with a counter, the working set and the
 * name, to the file named by an environment variable. It also checks that rt::ParseStartupMark
 * accepts only complete lines.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/startup_trace.h"
#include "temp_folder.h"

namespace {

// The variable is read at the first mark of the process: this is the only
// test of this program that marks.
TEST(StartupTrace, MarksGoToTheNamedFileInOrderWithCounterAndWorkingSet) {
    vtest::TempFolder dir(L"vt-trace-");
    const std::wstring file = dir.path + L"trace.txt";
    ASSERT_TRUE(SetEnvironmentVariableW(L"VANTOREL_STARTUP_TRACE", file.c_str()));
    rt::StartupMark(L"first");
    // 8 MiB filled with ones, so its pages are touched and the second mark sees a larger working
    // set.
    std::vector<char> block(8 << 20, 1);  // touched: the working set grows
    rt::StartupMark(L"second mark");
    SetEnvironmentVariableW(L"VANTOREL_STARTUP_TRACE", nullptr);

    std::string bytes;
    ASSERT_TRUE(rt::ReadFileBytes(file, bytes));
    // The file holds UTF-16 text, so its bytes are read as wchar_t and an odd last byte is
    // dropped.
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    std::vector<rt::StartupMarkLine> marks;
    std::vector<std::wstring> lines;
    // Splits on newlines. A final newline leaves no empty last line, and a kept line still ends in
    // its carriage return if it had one.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    for (const std::wstring& line : lines) {
        rt::StartupMarkLine m;
        ASSERT_TRUE(rt::ParseStartupMark(line, m)) << "unreadable line";
        marks.push_back(m);
    }
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].name, L"first");
    EXPECT_EQ(marks[1].name, L"second mark");
    EXPECT_LE(marks[0].counter, marks[1].counter);
    EXPECT_GT(marks[0].workingSet, 0u);
    // At least 4 MiB of the 8 MiB block must show up in the growth.
    EXPECT_GE(marks[1].workingSet, marks[0].workingSet + (4u << 20)) << block[block.size() / 2];
}

TEST(StartupTrace, ParsesOnlyWholeMarks) {
    struct Case {
        const wchar_t* line;
        bool ok;
        long long counter;
        unsigned long long workingSet;
        const wchar_t* name;
    };
    // A line is counter, working set and name separated by spaces. A trailing CRLF is dropped, and
    // a missing name or number fails.
    const Case cases[] = {
        {L"123 4567 program body\r\n", true, 123, 4567, L"program body"},
        {L"9 8 x", true, 9, 8, L"x"},
        {L"123 4567 \r\n", false, 0, 0, L""},  // no name
        {L"123 program body", false, 0, 0, L""},
        {L"abc 1 name", false, 0, 0, L""},
        {L"", false, 0, 0, L""},
    };
    for (const Case& c : cases) {
        rt::StartupMarkLine m;
        ASSERT_EQ(rt::ParseStartupMark(c.line, m), c.ok) << testing::PrintToString(std::wstring(c.line));
        if (!c.ok) continue;
        EXPECT_EQ(m.counter, c.counter);
        EXPECT_EQ(m.workingSet, c.workingSet);
        EXPECT_EQ(m.name, c.name);
    }
}

}  // namespace
