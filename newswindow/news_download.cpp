/*
 * Chooses the server the news window fetches from, allowing a test server only on this machine,
 * builds the news URL, and downloads it into a file in one step.
 */
#include "newswindow/news_download.h"

#include <windows.h>

#include "net/http_client.h"
#include "runtime/server.h"
#include "runtime/test_hooks.h"

namespace news {

bool IsLoopbackServer(std::wstring_view a) {
    for (std::wstring_view host : {std::wstring_view(L"http://127.0.0.1"), std::wstring_view(L"http://localhost")}) {
        if (a.substr(0, host.size()) != host) continue;
        std::wstring_view rest = a.substr(host.size());
        if (rest.empty()) return true;
        if (rest[0] != L':' || rest.size() < 2 || rest.size() > 6) return false;
        for (wchar_t c : rest.substr(1))
            if (c < L'0' || c > L'9') return false;
        return true;
    }
    return false;
}

std::wstring NewsServer() {
    std::wstring test = rt::TestHookText(rt::TestHook::NewsServer);
    if (!test.empty() && IsLoopbackServer(test)) return test;
    return rt::kMakerServer;
}

std::wstring NewsUrl(std::wstring_view server) { return std::wstring(server) + kNewsPath; }

bool Download(const std::wstring& url, const std::wstring& file, const net::Limits& limits) {
    std::string body;
    net::HttpClient http;
    if (!http.Get(url, body, {}, limits).ok()) return false;
    HANDLE f = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // An empty body leaves an empty file and counts as success; a short write removes the
    // half-written file.
    bool ok = body.empty() || (WriteFile(f, body.data(), DWORD(body.size()), &written, nullptr) && written == body.size());
    CloseHandle(f);
    if (!ok) DeleteFileW(file.c_str());
    return ok;
}

}  // namespace news
