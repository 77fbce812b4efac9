#include "local_server.h"  // winsock2.h before windows.h
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <string>

#include "news_fixture.h"
#include "newswindow/news_download.h"
#include "runtime/paths.h"
#include "runtime/server.h"
#include "temp_folder.h"
#include "test_hook_names.h"

namespace {

using namespace newstest;

class NewsDownload : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Start());
        file_ = folder_ + news::kInfoFileName;
    }
    void TearDown() override { server_.Stop(); }
    std::wstring Server() const { return server_.Url(L""); }
    nettest::LocalServer server_;
    vtest::TempFolder temp_{L"news"};
    const std::wstring folder_ = temp_.path;
    std::wstring file_;
};

TEST_F(NewsDownload, FetchesTheNewsPathWithItsTwoSlashesIntoTheFile) {
    server_.Put("//uploads/VR/VRXINFO.txt", SampleNews());
    ASSERT_TRUE(WriteAll(file_, std::string(5000, 'o')));  // an older, longer copy is replaced
    EXPECT_TRUE(news::Download(news::NewsUrl(Server()), file_));
    EXPECT_EQ(ReadAll(file_), SampleNews());
    auto requests = server_.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "GET //uploads/VR/VRXINFO.txt");
}

TEST_F(NewsDownload, AFailureWritesNothing) {
    // Not found, cut short, nobody listening.
    const std::wstring failing[] = {server_.Url(L"/missing"), server_.Url(L"/short"), L"http://127.0.0.1:1/x"};
    for (const std::wstring& url : failing) {
        EXPECT_FALSE(news::Download(url, file_)) << url;
        EXPECT_FALSE(rt::FileExists(file_)) << url;
    }
    ASSERT_TRUE(WriteAll(file_, "kept"));
    EXPECT_FALSE(news::Download(news::NewsUrl(Server()), file_));  // nothing put there: 404
    EXPECT_EQ(ReadAll(file_), "kept");
}

// A server that never ends its response (fast, or a trickle) is cut off by
// the news file's bounds: the download fails, writes nothing, and returns
// long before the window would close.
TEST_F(NewsDownload, AServerSendingWithoutEndIsCutOff) {
    struct Case {
        const wchar_t* path;
        net::Limits limits;
    };
    // The trickle stays under the size bound: its total time is shortened
    // here so that the test does not wait the program's 30 seconds.
    const Case cases[] = {{L"/endless", news::kNewsLimits}, {L"/dribble", {news::kNewsLimits.maxBytes, 2000}}};
    for (const Case& c : cases) {
        auto download = std::async(std::launch::async, [&] { return news::Download(server_.Url(c.path), file_, c.limits); });
        if (download.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "still downloading after 20 s: " << testing::PrintToString(std::wstring(c.path));
            server_.Stop();  // ends the response, and with it the download
        }
        EXPECT_FALSE(download.get());
        EXPECT_FALSE(rt::FileExists(file_));
    }
}

TEST(NewsServer, TheTestVariableOnlyReachesThisMachine) {
    struct Case {
        const wchar_t* value;
        bool taken;
    };
    const Case cases[] = {
        {L"http://127.0.0.1:8080", true},
        {L"http://localhost:1", true},
        {L"http://127.0.0.1", true},
        {L"http://127.0.0.1.evil.example", false},
        {L"http://127.0.0.1:80@evil.example", false},
        {L"http://127.0.0.1:8080/", false},
        {L"http://localhost:123456", false},
        {L"https://127.0.0.1:8080", false},
        {L"http://evil.example", false},
        {L"http://127.0.0.2:80", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(news::IsLoopbackServer(c.value), c.taken) << c.value;
        SetEnvironmentVariableW(vtest::kNewsServerVariable, c.value);
        EXPECT_EQ(news::NewsServer(), c.taken ? std::wstring(c.value) : std::wstring(rt::kMakerServer)) << c.value;
    }
    SetEnvironmentVariableW(vtest::kNewsServerVariable, nullptr);
    EXPECT_EQ(news::NewsServer(), rt::kMakerServer);
    EXPECT_EQ(news::NewsUrl(L"http://h"), L"http://h//uploads/VR/VRXINFO.txt");
}

}  // namespace
