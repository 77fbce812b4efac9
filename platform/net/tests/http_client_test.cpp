// The test server's Winsock header must come before windows.h.
#include "local_server.h"
#include "net/http_client.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <thread>

#include "runtime/ini_store.h"
#include "runtime/paths.h"

using nettest::LocalServer;

namespace {

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Start());
        tmp_ = rt::MakeTempFolder(L"nettest");
        ASSERT_FALSE(tmp_.empty());
    }
    void TearDown() override {
        server_.Stop();
        rt::RemoveTree(tmp_);
    }
    std::vector<std::wstring> Files() {
        std::vector<std::wstring> out;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((tmp_ + L"*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return out;
        do {
            if (fd.cFileName[0] != L'.') out.push_back(fd.cFileName);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        return out;
    }

    // Records the callbacks of one transfer.
    struct Trace {
        std::vector<std::int64_t> begins, works;
        int ends = 0;
        net::Callbacks Make() {
            return {[this](std::int64_t t) { begins.push_back(t); },
                    [this](std::int64_t c) { works.push_back(c); }, [this] { ++ends; }};
        }
    };

    LocalServer server_;
    std::wstring tmp_;
};

TEST_F(HttpTest, GetWithContentLengthReportsProgress) {
    net::HttpClient client;
    Trace t;
    std::string body;
    net::Result r = client.Get(server_.Url(L"/ok"), body, t.Make());
    ASSERT_TRUE(r.ok()) << int(r.status) << " " << r.systemError;
    EXPECT_EQ(r.httpStatus, 200);
    EXPECT_EQ(body, LocalServer::OkBody());
    ASSERT_EQ(t.begins, std::vector<std::int64_t>{std::int64_t(LocalServer::OkBody().size())});
    ASSERT_FALSE(t.works.empty());
    EXPECT_TRUE(std::is_sorted(t.works.begin(), t.works.end()));
    EXPECT_EQ(t.works.back(), std::int64_t(body.size()));
    EXPECT_EQ(t.ends, 1);
}

TEST_F(HttpTest, EveryRequestReachesTheServerAndAsksForNoCache) {
    net::HttpClient client;
    std::string body;
    ASSERT_TRUE(client.Get(server_.Url(L"/ok"), body).ok());
    ASSERT_TRUE(client.Get(server_.Url(L"/ok"), body).ok());
    EXPECT_EQ(server_.Requests(), (std::vector<std::string>{"GET /ok", "GET /ok"}));
    EXPECT_NE(server_.LastHeaders().find("no-cache"), std::string::npos) << server_.LastHeaders();
}

TEST_F(HttpTest, HeadGivesTheLength) {
    net::HttpClient client;
    std::int64_t len = 0;
    net::Result r = client.Head(server_.Url(L"/ok"), len);
    ASSERT_TRUE(r.ok()) << int(r.status);
    EXPECT_EQ(len, std::int64_t(LocalServer::OkBody().size()));
    r = client.Head(server_.Url(L"/close"), len);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(len, -1);
    EXPECT_EQ(server_.Requests(), (std::vector<std::string>{"HEAD /ok", "HEAD /close"}));
}

struct FailureCase {
    const char* label;
    const wchar_t* path;
    bool head;
    net::Status status;
    int httpStatus;
};

class HttpFailure : public HttpTest, public ::testing::WithParamInterface<FailureCase> {};

// A failed request never yields data, and a failed download never leaves a
// file, neither a new one nor a change to an existing one.
TEST_P(HttpFailure, FailsWithoutData) {
    const FailureCase& c = GetParam();
    net::HttpClient client;
    net::Result r;
    if (c.head) {
        std::int64_t len = 0;
        r = client.Head(server_.Url(c.path), len);
        EXPECT_EQ(len, -1);
    } else {
        std::string body = "stale";
        r = client.Get(server_.Url(c.path), body);
        EXPECT_TRUE(body.empty());
        const std::wstring target = tmp_ + L"Update.zip";
        ASSERT_TRUE(rt::WriteFileAtomic(target, "previous"));
        Trace t;
        net::Result fr = client.GetToFile(server_.Url(c.path), target, t.Make());
        EXPECT_EQ(fr.status, c.status);
        std::string bytes;
        ASSERT_TRUE(rt::ReadFileBytes(target, bytes));
        EXPECT_EQ(bytes, "previous");
        EXPECT_EQ(Files(), std::vector<std::wstring>{L"Update.zip"});
        EXPECT_EQ(t.ends, int(t.begins.size()));
        ASSERT_TRUE(DeleteFileW(target.c_str()));
        fr = client.GetToFile(server_.Url(c.path), target);
        EXPECT_EQ(fr.status, c.status);
        EXPECT_TRUE(Files().empty());
    }
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.httpStatus, c.httpStatus);
    EXPECT_FALSE(r.ok());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFailure,
    ::testing::Values(FailureCase{"get_404", L"/missing", false, net::Status::HttpError, 404},
                      FailureCase{"head_404", L"/missing", true, net::Status::HttpError, 404},
                      FailureCase{"head_refused", L"/nohead", true, net::Status::HttpError, 405},
                      FailureCase{"truncated", L"/short", false, net::Status::Truncated, 200}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HttpTest, RefusedHeadDoesNotStopTheGet) {
    net::HttpClient client;
    std::string body;
    net::Result r = client.Get(server_.Url(L"/nohead"), body);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(body, "hello");
}

TEST_F(HttpTest, BodyWithoutLengthEndsAtClose) {
    net::HttpClient client;
    Trace t;
    const std::wstring target = tmp_ + L"news.xml";
    net::Result r = client.GetToFile(server_.Url(L"/close"), target, t.Make());
    ASSERT_TRUE(r.ok()) << int(r.status);
    std::string bytes;
    ASSERT_TRUE(rt::ReadFileBytes(target, bytes));
    EXPECT_EQ(bytes, LocalServer::CloseBody());
    EXPECT_EQ(t.begins, std::vector<std::int64_t>{-1});
    EXPECT_EQ(t.works.back(), std::int64_t(bytes.size()));
    EXPECT_EQ(t.ends, 1);
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"news.xml"});
}

TEST_F(HttpTest, DownloadReplacesAnExistingFile) {
    const std::wstring target = tmp_ + L"Update.zip";
    ASSERT_TRUE(rt::WriteFileAtomic(target, "old package"));
    net::HttpClient client;
    ASSERT_TRUE(client.GetToFile(server_.Url(L"/ok"), target).ok());
    std::string bytes;
    ASSERT_TRUE(rt::ReadFileBytes(target, bytes));
    EXPECT_EQ(bytes, LocalServer::OkBody());
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Update.zip"});
}

TEST_F(HttpTest, FollowsRedirects) {
    net::HttpClient client;
    std::string body;
    ASSERT_TRUE(client.Get(server_.Url(L"/redirect"), body).ok());
    EXPECT_EQ(body, LocalServer::OkBody());
}

// A redirect to another host is not followed, for any kind of request: the
// other host never hears of it and nothing is taken from it.
TEST_F(HttpTest, NoRedirectToAnotherHost) {
    net::HttpClient client;
    std::string body;
    EXPECT_EQ(client.Get(server_.Url(L"/redirect-away"), body).status, net::Status::Redirected);
    EXPECT_TRUE(body.empty());
    std::int64_t length = 0;
    EXPECT_EQ(client.Head(server_.Url(L"/redirect-away"), length).status, net::Status::Redirected);
    const std::wstring target = tmp_ + L"Update.zip";
    EXPECT_EQ(client.GetToFile(server_.Url(L"/redirect-away"), target).status, net::Status::Redirected);
    EXPECT_TRUE(Files().empty());
    for (const std::string& r : server_.Requests()) EXPECT_EQ(r.find("/ok"), std::string::npos) << r;
}

struct BoundCase {
    const char* label;
    const wchar_t* path;
    net::Limits limits;
    net::Status status;
};

class HttpBound : public HttpTest, public ::testing::WithParamInterface<BoundCase> {};

// A server that sends without end, or slowly without end, is cut off by the
// size or the total time given, into memory and into a file alike; a body
// within its bound arrives whole.
TEST_P(HttpBound, CutsOffAtTheBound) {
    const BoundCase& c = GetParam();
    net::HttpClient client;
    std::string body = "stale";
    auto start = std::chrono::steady_clock::now();
    net::Result r = client.Get(server_.Url(c.path), body, {}, c.limits);
    EXPECT_EQ(r.status, c.status) << int(r.status);
    if (c.status == net::Status::Ok)
        EXPECT_EQ(body, LocalServer::OkBody());
    else
        EXPECT_TRUE(body.empty());
    const std::wstring target = tmp_ + L"Update.zip";
    EXPECT_EQ(client.GetToFile(server_.Url(c.path), target, {}, c.limits).status, c.status);
    EXPECT_EQ(Files().size(), c.status == net::Status::Ok ? 1u : 0u);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(seconds.count(), 30) << "both requests together";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpBound,
    ::testing::Values(
        BoundCase{"endless_by_size", L"/endless", {1 << 20, 0}, net::Status::TooLarge},
        BoundCase{"dribble_by_time", L"/dribble", {64 << 20, 2000}, net::Status::Timeout},
        BoundCase{"length_above_bound", L"/ok", {std::int64_t(200000 - 1), 0}, net::Status::TooLarge},
        BoundCase{"length_at_bound", L"/ok", {200000, 20000}, net::Status::Ok}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HttpTest, AbortFromAnotherThreadStopsASlowBody) {
    net::HttpClient client;
    std::atomic<std::int64_t> received{0};
    std::atomic<int> ends{0};
    net::Callbacks cb{{}, [&](std::int64_t c) { received = c; }, [&] { ++ends; }};
    std::thread aborter([&] {
        while (received < 16 * 1024) Sleep(5);
        client.Abort();
    });
    const std::wstring target = tmp_ + L"Update.zip";
    net::Result r = client.GetToFile(server_.Url(L"/slow"), target, cb);
    aborter.join();
    EXPECT_EQ(r.status, net::Status::Aborted);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(Files().empty());
    // It stays aborted until reset.
    std::string body;
    EXPECT_EQ(client.Get(server_.Url(L"/ok"), body).status, net::Status::Aborted);
    client.ResetAbort();
    EXPECT_TRUE(client.Get(server_.Url(L"/ok"), body).ok());
}

struct StallCase {
    const char* label;
    const wchar_t* path;
};

class HttpStall : public HttpTest, public ::testing::WithParamInterface<StallCase> {};

// A server that stops sending is cut off by Abort from another thread, before
// the headers and in the middle of the body. (The time bound only guards
// against a hang until the long receive time-out.)
TEST_P(HttpStall, AbortCancelsABlockedRead) {
    net::Options o;
    o.receiveTimeoutMs = 60000;
    net::HttpClient client(o);
    std::thread aborter([&] {
        while (server_.Requests().empty()) Sleep(5);
        Sleep(300);
        client.Abort();
    });
    auto start = std::chrono::steady_clock::now();
    std::string body;
    net::Result r = client.Get(server_.Url(GetParam().path), body);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    aborter.join();
    EXPECT_EQ(r.status, net::Status::Aborted);
    EXPECT_TRUE(body.empty());
    EXPECT_LT(seconds.count(), 30);
}

// A short receive time-out ends a stalled transfer as a time-out.
TEST_P(HttpStall, TimesOut) {
    net::Options o;
    o.connectTimeoutMs = 1500;
    o.receiveTimeoutMs = 1500;
    net::HttpClient client(o);
    std::string body;
    net::Result r = client.Get(server_.Url(GetParam().path), body);
    EXPECT_EQ(r.status, net::Status::Timeout) << r.systemError;
    EXPECT_TRUE(body.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpStall,
                         ::testing::Values(StallCase{"before_headers", L"/silent"},
                                           StallCase{"in_body", L"/stall"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(HttpTest, HttpsToAPlainServerFailsCleanly) {
    net::Options o;
    o.receiveTimeoutMs = 5000;
    net::HttpClient client(o);
    std::string body;
    net::Result r = client.Get(server_.Url(L"/ok", L"https"), body);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.status == net::Status::Network || r.status == net::Status::Timeout) << int(r.status);
    EXPECT_TRUE(body.empty());
}

TEST_F(HttpTest, RefusesOtherSchemesAndBadAddresses) {
    net::HttpClient client;
    std::string body;
    for (const wchar_t* url : {L"", L"ftp://127.0.0.1/x", L"file:///C:/windows/win.ini", L"not a url"}) {
        EXPECT_EQ(client.Get(url, body).status, net::Status::BadUrl) << url;
    }
    EXPECT_TRUE(server_.Requests().empty());
}

// The parts a request is made from. Forms that other readers of an address
// take for another host (user info, a backslash before "@", blanks and tabs)
// are refused, not read one way here and another way by WinINet.
TEST(UrlParts, ReadOnceOrRefused) {
    struct Accepted {
        const wchar_t* text;
        bool https;
        const wchar_t* host;
        unsigned short port;
        const wchar_t* object;
    } accepted[] = {
        {L"http://Host.Example:8080/a/b?x=1#frag", false, L"host.example", 8080, L"/a/b?x=1"},
        {L"HTTPS://h", true, L"h", 443, L"/"},
        {L"http://h?q=1", false, L"h", 80, L"/?q=1"},
        {L"http://127.0.0.1:18100/uploads/VR/p.zip", false, L"127.0.0.1", 18100, L"/uploads/VR/p.zip"},
        {L"http://[::1]:81/x", false, L"[::1]", 81, L"/x"},
        {L"http://my_host-1.test:65535/", false, L"my_host-1.test", 65535, L"/"},
    };
    for (const Accepted& a : accepted) {
        std::optional<net::Url> url = net::ParseUrl(a.text);
        ASSERT_TRUE(url) << a.text;
        EXPECT_EQ(url->https, a.https) << a.text;
        EXPECT_EQ(url->host, a.host) << a.text;
        EXPECT_EQ(url->port, a.port) << a.text;
        EXPECT_EQ(url->object, a.object) << a.text;
        EXPECT_EQ(net::ParseUrl(net::UrlText(*url))->host, url->host) << a.text;
    }
    const wchar_t* refused[] = {
        L"http://127.0.0.1:18100\\@127.0.0.2:18200/p.zip",
        L"http://127.0.0.1:18100@127.0.0.2:18200/p.zip",
        L"http://user:pw@127.0.0.1/p.zip",
        L"http://127.0.0.1/p.zip?@127.0.0.2",
        L"http://127.0.0.1\t@127.0.0.2/",
        L"http://127.0.0.1 @127.0.0.2/",
        L"http:// 127.0.0.1/",
        L"http://127.0.0.1/a b.zip",
        L"http://127.0.0.1\\p.zip",
        L"http://127.0.0.1/a\\b.zip",
        L"http://127.0.0.1/\x7f",
        L"http://h:/",
        L"http://h:0/",
        L"http://h:65536/",
        L"http://h:8x/",
        L"http://127.0.0.%31/",
        L"http://[::1/",
        L"http://[::1]x/",
        L"http://",
        L"http:/h/",
        L"ftp://h/",
        L"see http://h/",
        L"",
    };
    for (const wchar_t* text : refused) EXPECT_FALSE(net::ParseUrl(text)) << text;
}

TEST_F(HttpTest, ConnectionRefused) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    int len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    unsigned short port = ntohs(a.sin_port);
    closesocket(s);  // nobody listens on this port now
    net::HttpClient client;
    std::string body;
    net::Result r = client.Get(L"http://127.0.0.1:" + std::to_wstring(port) + L"/ok", body);
    EXPECT_EQ(r.status, net::Status::Network);
    EXPECT_EQ(r.httpStatus, 0);
}

// Cache entries made here stand for pages fetched earlier; the addresses are
// only cache keys, nothing is fetched.
bool AddCacheEntry(const std::wstring& url) {
    wchar_t file[MAX_PATH + 1] = {};
    if (!CreateUrlCacheEntryW(url.c_str(), 0, L"txt", file, 0)) return false;
    HANDLE h = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD w;
    WriteFile(h, "x", 1, &w, nullptr);
    CloseHandle(h);
    FILETIME none{};
    return CommitUrlCacheEntryW(url.c_str(), file, none, none, NORMAL_CACHE_ENTRY, nullptr, 0,
                                nullptr, nullptr) != 0;
}

bool InCache(const std::wstring& url) {
    DWORD size = 0;
    if (GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size)) return true;
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

TEST(UrlCache, DeletesTheFirstMatchOrAll) {
    const std::wstring a = L"http://cache.vantorel.test/uploads/VR/VrUpdate.txt";
    const std::wstring b = L"http://cache.vantorel.test/uploads/VR/Other.txt";
    const std::wstring c = L"http://elsewhere.vantorel.test/page.html";
    for (auto& u : {a, b, c}) ASSERT_TRUE(AddCacheEntry(u)) << GetLastError();
    ASSERT_TRUE(InCache(a));

    EXPECT_EQ(net::DeleteUrlCache(L"CACHE.vantorel.test"), 0);  // case-sensitive
    EXPECT_EQ(net::DeleteUrlCache(L"cache.vantorel.test"), 1);  // only the first match
    EXPECT_EQ(int(InCache(a)) + int(InCache(b)), 1);
    EXPECT_TRUE(InCache(c));

    EXPECT_GE(net::DeleteUrlCache(L""), 2);
    EXPECT_FALSE(InCache(a));
    EXPECT_FALSE(InCache(b));
    EXPECT_FALSE(InCache(c));
}

}  // namespace
