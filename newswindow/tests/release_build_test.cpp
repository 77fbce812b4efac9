// The download unit compiled as the shipped program compiles it: the test
// server variable is not read there, whatever it names.
#include <gtest/gtest.h>
#include <windows.h>

#include "newswindow/news_download.h"
#include "runtime/server.h"

namespace {

TEST(NewsReleaseBuild, TheTestServerVariableIsNotRead) {
    for (const wchar_t* value : {L"http://127.0.0.1:8080", L"http://localhost:1"}) {
        SetEnvironmentVariableW(news::kTestServerVariable, value);
        EXPECT_EQ(news::NewsServer(), rt::kMakerServer) << value;
    }
    SetEnvironmentVariableW(news::kTestServerVariable, nullptr);
}

}  // namespace
