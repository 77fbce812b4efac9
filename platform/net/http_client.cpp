#include "net/http_client.h"

#include <windows.h>
#include <wininet.h>

#include <memory>
#include <thread>
#include <vector>

namespace net {

namespace {

constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_UI |
                                INTERNET_FLAG_NO_COOKIES;

void SetTimeouts(HINTERNET h, const Options& o) {
    DWORD connect = o.connectTimeoutMs, receive = o.receiveTimeoutMs;
    InternetSetOptionW(h, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
    InternetSetOptionW(h, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
    InternetSetOptionW(h, INTERNET_OPTION_SEND_TIMEOUT, &receive, sizeof receive);
    InternetSetOptionW(h, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &receive, sizeof receive);
    InternetSetOptionW(h, INTERNET_OPTION_DATA_SEND_TIMEOUT, &receive, sizeof receive);
}

bool QueryText(HINTERNET req, DWORD what, std::wstring& out) {
    DWORD size = 0, index = 0;
    HttpQueryInfoW(req, what, nullptr, &size, &index);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return false;
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1);
    index = 0;
    if (!HttpQueryInfoW(req, what, buf.data(), &size, &index)) return false;
    out.assign(buf.data(), size / sizeof(wchar_t));
    return true;
}

std::int64_t ParseLength(const std::wstring& s) {
    std::int64_t v = 0;
    bool any = false;
    for (wchar_t c : s) {
        if (c == L' ' || c == L'\t') continue;
        if (c < L'0' || c > L'9' || v > (INT64_MAX - 9) / 10) return -1;
        v = v * 10 + (c - L'0');
        any = true;
    }
    return any ? v : -1;
}

}  // namespace

// The blocking WinINet calls run on a helper thread while the transfer's
// thread waits for them, for Abort() or for the time-out. WinINet does not
// reliably cancel a blocked call when its handle is closed from another
// thread (Wine does not at all), so an abandoned call is left to finish on
// the helper, which owns the handles and the buffer and then ends.
struct HttpClient::Transfer {
    std::atomic<HINTERNET> session{nullptr}, connection{nullptr}, request{nullptr};
    HANDLE jobReady = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE jobDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> quit{false};
    std::function<void()> job;
    std::vector<char> buffer = std::vector<char>(64 * 1024);
    DWORD got = 0;
    BOOL ok = FALSE;
    DWORD error = 0;

    ~Transfer() {
        CloseAll();
        CloseHandle(jobReady);
        CloseHandle(jobDone);
    }
    void CloseAll() {
        for (auto* h : {&request, &connection, &session})
            if (HINTERNET v = h->exchange(nullptr)) InternetCloseHandle(v);
    }
    static void Loop(std::shared_ptr<Transfer> t) {
        for (;;) {
            WaitForSingleObject(t->jobReady, INFINITE);
            if (t->quit) return;
            t->job();
            SetEvent(t->jobDone);
        }
    }
};

namespace {

enum class Wait { Done, Aborted, TimedOut };

}  // namespace

HttpClient::HttpClient(Options options) : options_(std::move(options)) {
    abortEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

HttpClient::~HttpClient() { CloseHandle(static_cast<HANDLE>(abortEvent_)); }

void HttpClient::Abort() {
    aborted_ = true;
    SetEvent(static_cast<HANDLE>(abortEvent_));
}

void HttpClient::ResetAbort() {
    aborted_ = false;
    ResetEvent(static_cast<HANDLE>(abortEvent_));
}

Result HttpClient::Run(const std::wstring& url, bool head, std::int64_t* contentLength,
                       const Sink& sink, const Callbacks& cb) {
    Result r;
    auto fail = [&](Status s, DWORD err) {
        r.status = aborted_ ? Status::Aborted : s;
        if (r.status == Status::Network && (err == ERROR_INTERNET_TIMEOUT || err == WSAETIMEDOUT))
            r.status = Status::Timeout;
        r.systemError = err;
        return r;
    };
    if (aborted_) return fail(Status::Aborted, 0);

    URL_COMPONENTSW uc{};
    uc.dwStructSize = sizeof uc;
    uc.dwHostNameLength = uc.dwUrlPathLength = uc.dwExtraInfoLength = 1;
    uc.dwUserNameLength = uc.dwPasswordLength = 1;
    if (url.empty() || !InternetCrackUrlW(url.c_str(), DWORD(url.size()), 0, &uc) ||
        (uc.nScheme != INTERNET_SCHEME_HTTP && uc.nScheme != INTERNET_SCHEME_HTTPS) ||
        uc.dwHostNameLength == 0)
        return fail(Status::BadUrl, GetLastError());
    std::wstring host(uc.lpszHostName, uc.dwHostNameLength);
    std::wstring object(uc.lpszUrlPath ? uc.lpszUrlPath : L"", uc.dwUrlPathLength);
    object.append(uc.lpszExtraInfo ? uc.lpszExtraInfo : L"", uc.dwExtraInfoLength);
    if (object.empty()) object = L"/";
    std::wstring user(uc.lpszUserName ? uc.lpszUserName : L"", uc.dwUserNameLength);
    std::wstring pass(uc.lpszPassword ? uc.lpszPassword : L"", uc.dwPasswordLength);

    auto t = std::make_shared<Transfer>();
    std::thread(Transfer::Loop, t).detach();
    // On every way out (exceptions from callbacks too): close the handles,
    // which also cancels a blocked call where WinINet supports it, and let
    // the helper end once its call returns.
    struct Release {
        Transfer* t;
        ~Release() {
            t->CloseAll();
            t->quit = true;
            SetEvent(t->jobReady);
        }
    } release{t.get()};
    const HANDLE abortEvent = static_cast<HANDLE>(abortEvent_);
    auto call = [&](std::function<void()> job, unsigned timeoutMs) {
        t->job = std::move(job);
        SetEvent(t->jobReady);
        HANDLE hs[2] = {t->jobDone, abortEvent};
        DWORD rc = WaitForMultipleObjects(2, hs, FALSE, timeoutMs);
        if (rc == WAIT_OBJECT_0) return Wait::Done;
        return rc == WAIT_OBJECT_0 + 1 ? Wait::Aborted : Wait::TimedOut;
    };

    // WinINet's own time-outs are longer than ours (which bound the sending
    // with the connecting and the wait for the headers together): they only
    // free the helper thread after an abandoned call.
    Options backstop = options_;
    backstop.connectTimeoutMs += 5000;
    backstop.receiveTimeoutMs += options_.connectTimeoutMs + 5000;
    HINTERNET session = InternetOpenW(options_.userAgent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG,
                                      nullptr, nullptr, 0);
    if (!session) return fail(Status::Network, GetLastError());
    t->session = session;
    SetTimeouts(session, backstop);
    HINTERNET conn = InternetConnectW(session, host.c_str(), uc.nPort,
                                      user.empty() ? nullptr : user.c_str(),
                                      pass.empty() ? nullptr : pass.c_str(),
                                      INTERNET_SERVICE_HTTP, 0, 0);
    if (!conn) return fail(Status::Network, GetLastError());
    t->connection = conn;
    DWORD flags = kRequestFlags;
    if (uc.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    const wchar_t* accept[] = {L"*/*", nullptr};
    HINTERNET req = HttpOpenRequestW(conn, head ? L"HEAD" : L"GET", object.c_str(), nullptr,
                                     nullptr, accept, flags, 0);
    if (!req) return fail(Status::Network, GetLastError());
    t->request = req;
    SetTimeouts(req, backstop);

    Transfer* tp = t.get();
    Wait w = call([tp, req] {
        tp->ok = HttpSendRequestW(req, nullptr, 0, nullptr, 0);
        tp->error = tp->ok ? 0 : GetLastError();
    }, options_.connectTimeoutMs + options_.receiveTimeoutMs);
    if (w == Wait::Aborted) return fail(Status::Aborted, 0);
    if (w == Wait::TimedOut) return fail(Status::Timeout, ERROR_INTERNET_TIMEOUT);
    if (!t->ok) return fail(Status::Network, t->error);

    DWORD code = 0, size = sizeof code, index = 0;
    if (!HttpQueryInfoW(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, &index))
        return fail(Status::Network, GetLastError());
    r.httpStatus = int(code);
    if (code < 200 || code > 299) return fail(Status::HttpError, 0);

    std::int64_t total = -1;
    std::wstring lengthText;
    if (QueryText(req, HTTP_QUERY_CONTENT_LENGTH, lengthText)) total = ParseLength(lengthText);
    if (head) {
        if (contentLength) *contentLength = total;
        return r;
    }

    if (cb.onBegin) cb.onBegin(total);
    auto end = [&](Status s, DWORD err) {
        if (s != Status::Ok) fail(s, err);
        if (cb.onEnd) cb.onEnd();
        return r;
    };
    std::int64_t count = 0;
    for (;;) {
        if (aborted_) return end(Status::Aborted, 0);
        w = call([tp, req] {
            tp->got = 0;
            tp->ok = InternetReadFile(req, tp->buffer.data(), DWORD(tp->buffer.size()), &tp->got);
            tp->error = tp->ok ? 0 : GetLastError();
        }, options_.receiveTimeoutMs);
        if (w == Wait::Aborted) return end(Status::Aborted, 0);
        if (w == Wait::TimedOut) return end(Status::Timeout, ERROR_INTERNET_TIMEOUT);
        if (!t->ok) return end(Status::Network, t->error);
        if (t->got == 0) break;
        if (!sink(t->buffer.data(), t->got)) return end(Status::WriteFailed, GetLastError());
        count += t->got;
        if (cb.onWork) cb.onWork(count);
    }
    if (total >= 0 && count < total) return end(Status::Truncated, 0);
    return end(Status::Ok, 0);
}

Result HttpClient::Head(const std::wstring& url, std::int64_t& contentLength) {
    contentLength = -1;
    return Run(url, true, &contentLength, {}, {});
}

Result HttpClient::Get(const std::wstring& url, std::string& body, const Callbacks& cb) {
    body.clear();
    Result r = Run(url, false, nullptr,
                   [&body](const char* p, std::size_t n) {
                       body.append(p, n);
                       return true;
                   },
                   cb);
    if (!r.ok()) body.clear();
    return r;
}

Result HttpClient::GetToFile(const std::wstring& url, const std::wstring& path, const Callbacks& cb) {
    static LONG counter = 0;
    std::wstring tmp = path + L".~dl" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                       std::to_wstring(InterlockedIncrement(&counter)) + L".tmp";
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        Result r;
        r.status = Status::WriteFailed;
        r.systemError = GetLastError();
        return r;
    }
    struct TempGuard {
        HANDLE& h;
        const std::wstring& path;
        bool keep = false;
        ~TempGuard() {
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
            if (!keep) DeleteFileW(path.c_str());
        }
    } guard{h, tmp};
    Result r = Run(url, false, nullptr,
                   [h](const char* p, std::size_t n) {
                       DWORD written = 0;
                       return WriteFile(h, p, DWORD(n), &written, nullptr) && written == n;
                   },
                   cb);
    if (!r.ok()) return r;
    bool ok = FlushFileBuffers(h) != 0;
    ok = CloseHandle(h) && ok;
    h = INVALID_HANDLE_VALUE;
    if (!ok || !MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        r.status = Status::WriteFailed;
        r.systemError = GetLastError();
        return r;
    }
    guard.keep = true;
    return r;
}

int DeleteUrlCache(std::wstring_view filter) {
    std::vector<char> buf;
    auto entry = [&buf] { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buf.data()); };
    DWORD size = 0;
    HANDLE find = FindFirstUrlCacheEntryW(nullptr, nullptr, &size);
    if (!find && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        buf.assign(size, 0);
        find = FindFirstUrlCacheEntryW(nullptr, entry(), &size);
    }
    if (!find) return 0;
    int deleted = 0;
    for (;;) {
        const INTERNET_CACHE_ENTRY_INFOW* e = entry();
        if ((e->CacheEntryType & NORMAL_CACHE_ENTRY) && e->lpszSourceUrlName) {
            std::wstring_view source = e->lpszSourceUrlName;
            if (filter.empty() || source.find(filter) != std::wstring_view::npos) {
                if (DeleteUrlCacheEntryW(e->lpszSourceUrlName)) ++deleted;
                if (!filter.empty()) break;
            }
        }
        size = 0;
        // First for the size (this fails without a buffer), then into one.
        if (FindNextUrlCacheEntryW(find, nullptr, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        buf.assign(size, 0);
        if (!FindNextUrlCacheEntryW(find, entry(), &size)) break;
    }
    FindCloseUrlCache(find);
    return deleted;
}

}  // namespace net
