/*
 * HTTP GET and HEAD over WinINet. Results are reported as a Status and never thrown. ParseUrl
 * turns address text into a Url; only plain http/https with a lowercase host and a checked port
 * gets through, and Head, Get and GetToFile all refuse anything else before any network call. Run
 * does the transfer: it opens session, connection and request, sends, follows redirects itself on
 * the same host, checks the status and length, then feeds chunks to a sink while enforcing length
 * and byte limits. Every blocking call runs on a Transfer helper thread, so the calling thread can
 * give up on Abort or a time-out. GetToFile writes to a temporary file and renames it over the
 * target only on success. DeleteUrlCache removes WinINet cache entries.
 */
#include "net/http_client.h"

#include <windows.h>
#include <wininet.h>

#include <memory>
#include <thread>
#include <vector>

#include "runtime/ini_store.h"

namespace net {

namespace {

// Redirects are followed by Run itself, on the first host only.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_UI |
                                INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_AUTO_REDIRECT;

// The connect time-out goes to the connect option. The receive time-out is reused for all four
// send and receive options.
void SetTimeouts(HINTERNET h, const Options& o) {
    DWORD connect = o.connectTimeoutMs, receive = o.receiveTimeoutMs;
    InternetSetOptionW(h, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
    InternetSetOptionW(h, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
    InternetSetOptionW(h, INTERNET_OPTION_SEND_TIMEOUT, &receive, sizeof receive);
    InternetSetOptionW(h, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &receive, sizeof receive);
    InternetSetOptionW(h, INTERNET_OPTION_DATA_SEND_TIMEOUT, &receive, sizeof receive);
}

// First call with no buffer to learn the size, then a second call into a buffer of that size. The
// code treats size as bytes both times. It returns false when the header is absent or either call
// fails.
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

// Returns -1 for text that has no digits or contains any character other than digits and blanks.
// Blanks are skipped wherever they are, so " 12 34" gives 1234. The bound check before each
// multiply returns -1 instead of overflowing.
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
    // Atomic so that CloseAll can run from both Run's Release and the destructor, with each
    // handle's exchange to null closing it exactly once.
    std::atomic<HINTERNET> session{nullptr}, connection{nullptr}, request{nullptr};
    // Both events are auto-reset: each SetEvent releases exactly one wait, so jobs and completions
    // pair up one to one.
    HANDLE jobReady = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE jobDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> quit{false};
    // Replaced by Run only after the previous job has signalled jobDone, so the helper is never
    // running the job that is being overwritten.
    std::function<void()> job;
    // One 64 KiB read buffer, owned here so that an abandoned read still has valid memory to write
    // into.
    std::vector<char> buffer = std::vector<char>(64 * 1024);
    // Written by the helper's job. Run reads them only after jobDone, never after a time-out or
    // abort.
    DWORD got = 0;
    BOOL ok = FALSE;
    DWORD error = 0;

    // Runs when the last owner lets go, which can be the helper thread after an abandoned call. It
    // closes any handles still open, then the events.
    ~Transfer() {
        CloseAll();
        CloseHandle(jobReady);
        CloseHandle(jobDone);
    }
    void CloseAll() {
        for (auto* h : {&request, &connection, &session})
            if (HINTERNET v = h->exchange(nullptr)) InternetCloseHandle(v);
    }
    // The shared_ptr argument keeps the Transfer alive for as long as the thread runs. Each round
    // waits for a job, checks quit, runs the job and signals its completion.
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

// How call's wait ended: the job finished, Abort was signalled, or the time allowed ran out.
enum class Wait { Done, Aborted, TimedOut };

}  // namespace

HttpClient::HttpClient(Options options) : options_(std::move(options)) {
    // Manual-reset, so once Abort sets it every later wait sees it until ResetAbort clears it.
    abortEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

HttpClient::~HttpClient() { CloseHandle(static_cast<HANDLE>(abortEvent_)); }

// Callable from another thread. The flag stops Run between steps, and the event wakes a wait
// already in progress.
void HttpClient::Abort() {
    aborted_ = true;
    SetEvent(static_cast<HANDLE>(abortEvent_));
}

void HttpClient::ResetAbort() {
    aborted_ = false;
    ResetEvent(static_cast<HANDLE>(abortEvent_));
}

namespace {

// Called on characters that have already been lowercased, so only lowercase letters need to be
// listed. Anything outside ASCII is refused.
bool IsHostChar(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'_';
}

// The dot allows IPv4-style parts inside a bracketed address.
bool IsHexOrColon(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || c == L':' || c == L'.';
}

// The host as InternetConnect takes it: an IPv6 address without brackets.
std::wstring ServerName(const Url& url) {
    // "[::1]" is passed on as "::1". Other hosts pass through unchanged.
    if (url.host.size() > 2 && url.host.front() == L'[') return url.host.substr(1, url.host.size() - 2);
    return url.host;
}

// 304 and the other 3xx codes are not redirects here, so Run treats them as HTTP errors.
bool IsRedirect(DWORD code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

// A Location, relative or absolute, against the address it came from.
std::wstring Resolve(const std::wstring& base, const std::wstring& location) {
    // The first try uses a buffer with room to spare. When that is too small, the engine reports
    // the size it needs and the call is repeated. Any other failure returns empty text, which
    // ParseUrl then refuses.
    DWORD size = DWORD(base.size() + location.size() + 64);
    std::vector<wchar_t> buf(size);
    if (!InternetCombineUrlW(base.c_str(), location.c_str(), buf.data(), &size, ICU_NO_ENCODE)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
        buf.resize(size + 1);
        if (!InternetCombineUrlW(base.c_str(), location.c_str(), buf.data(), &size, ICU_NO_ENCODE)) return {};
    }
    return std::wstring(buf.data(), size);
}

}  // namespace

std::optional<Url> ParseUrl(std::wstring_view text) {
    // Nothing that parsers read in different ways: no user info, no "@",
    // no backslash, no blank or control character, anywhere.
    for (wchar_t c : text)
        if (c <= L' ' || c == 0x7F || c == L'@' || c == L'\\') return std::nullopt;
    Url url;
    std::wstring_view rest;
    auto scheme = [&](std::wstring_view name) {
        // The scheme is compared case-blind by setting bit 0x20 on each character. The three
        // characters after it must be exactly "://".
        if (text.size() < name.size() + 3) return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if ((text[i] | 0x20) != name[i]) return false;
        if (text.substr(name.size(), 3) != L"://") return false;
        rest = text.substr(name.size() + 3);
        return true;
    };
    if (scheme(L"https"))
        url.https = true;
    else if (!scheme(L"http"))
        return std::nullopt;
    // The fragment is never sent, so everything from '#' on is dropped before the address is
    // split.
    rest = rest.substr(0, rest.find(L'#'));
    std::size_t end = rest.find_first_of(L"/?");
    std::wstring_view authority = rest.substr(0, end);
    std::wstring_view object = end == std::wstring_view::npos ? std::wstring_view() : rest.substr(end);

    std::wstring host;
    std::wstring_view port;
    // A bracketed IPv6 host keeps its brackets in url.host. ServerName removes them for the
    // connect call.
    if (!authority.empty() && authority.front() == L'[') {
        std::size_t close = authority.find(L']');
        // close below 3 means fewer than two characters inside, so "[]" and "[:]" are refused.
        if (close == std::wstring_view::npos || close < 3) return std::nullopt;
        for (wchar_t c : authority.substr(1, close - 1)) {
            wchar_t lower = c >= L'A' && c <= L'Z' ? wchar_t(c | 0x20) : c;
            if (!IsHexOrColon(lower)) return std::nullopt;
            host.push_back(lower);
        }
        host = L"[" + host + L"]";
        std::wstring_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != L':') return std::nullopt;
            port = after.substr(1);
            if (port.empty()) return std::nullopt;
        }
    } else {
        // The first colon splits host from port. A colon with nothing after it is refused rather
        // than treated as the default port.
        std::size_t colon = authority.find(L':');
        if (colon != std::wstring_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
        for (wchar_t c : authority.substr(0, colon)) {
            wchar_t lower = c >= L'A' && c <= L'Z' ? wchar_t(c | 0x20) : c;
            if (!IsHostChar(lower)) return std::nullopt;
            host.push_back(lower);
        }
    }
    if (host.empty()) return std::nullopt;
    url.host = std::move(host);
    // The default port applies only when none is given.
    url.port = url.https ? 443 : 80;
    if (!port.empty()) {
        unsigned value = 0;
        for (wchar_t c : port) {
            // The check comes before each multiply: 6553 may still take a digit (65535 passes),
            // but 7000 cannot, so "70000" is refused early. Port 0 and anything above 65535 are
            // refused too.
            if (c < L'0' || c > L'9' || value > 6553) return std::nullopt;
            value = value * 10 + unsigned(c - L'0');
        }
        if (value == 0 || value > 65535) return std::nullopt;
        url.port = static_cast<unsigned short>(value);
    }
    url.object = object.empty() ? std::wstring(L"/") : std::wstring(object);
    // A query with no path, such as "?q=1", becomes "/?q=1".
    if (url.object.front() == L'?') url.object.insert(0, 1, L'/');
    return url;
}

std::wstring UrlText(const Url& url) {
    return std::wstring(url.https ? L"https://" : L"http://") + url.host + L":" + std::to_wstring(url.port) +
           url.object;
}

// The user-facing text for each status.
const wchar_t* StatusText(Status s) {
    switch (s) {
        case Status::Ok: return L"成功";
        case Status::BadUrl: return L"地址无效";
        case Status::Network: return L"网络连接失败";
        case Status::Timeout: return L"连接超时";
        case Status::HttpError: return L"服务器返回错误";
        case Status::Truncated: return L"数据不完整";
        case Status::WriteFailed: return L"文件无法写入";
        case Status::Aborted: return L"已取消";
        case Status::TooLarge: return L"数据超出预期的大小";
        case Status::Redirected: return L"服务器转向了其他主机";
    }
    // Reached only by a value outside the listed enumerators.
    return L"";
}

// On a HEAD request only the status and length are fetched, and contentLength receives -1 when the
// length is absent or unreadable. On a GET the body goes to sink chunk by chunk.
Result HttpClient::Run(const Url& first, bool head, std::int64_t* contentLength,
                       const Sink& sink, const Callbacks& cb, const Limits& limits) {
    Result r;
    // An abort at any point overrides the status passed in. A network failure whose system error
    // is a time-out is reported as Timeout.
    auto fail = [&](Status s, DWORD err) {
        r.status = aborted_ ? Status::Aborted : s;
        if (r.status == Status::Network && (err == ERROR_INTERNET_TIMEOUT || err == WSAETIMEDOUT))
            r.status = Status::Timeout;
        r.systemError = err;
        return r;
    };
    if (aborted_) return fail(Status::Aborted, 0);

    // Each Run gets its own helper thread, detached. It ends on its own once Release sets quit,
    // even if it is still inside a blocking call at that point.
    auto t = std::make_shared<Transfer>();
    std::thread(Transfer::Loop, t).detach();
    // On every way out (exceptions from callbacks too): close the handles,
    // which also cancels a blocked call where WinINet supports it, and let
    // the helper end once its call returns.
    struct Release {
        Transfer* t;
        // Sets quit and then jobReady: an idle helper wakes and returns, while a busy helper
        // finishes its call, signals jobDone and then sees quit on its next wait.
        ~Release() {
            t->CloseAll();
            t->quit = true;
            SetEvent(t->jobReady);
        }
    } release{t.get()};
    const HANDLE abortEvent = static_cast<HANDLE>(abortEvent_);
    // Zero means no overall limit. Otherwise the deadline is measured from the start of Run and
    // covers redirects and the whole body.
    const ULONGLONG deadline = limits.totalMs ? GetTickCount64() + limits.totalMs : 0;
    // Each wait is cut to whatever remains before the deadline. With 3 s left, a 30 s send wait
    // becomes 3 s. Once the deadline has passed the wait is 0, so the call times out unless it is
    // already done.
    auto call = [&](std::function<void()> job, unsigned timeoutMs) {
        if (deadline) {
            ULONGLONG now = GetTickCount64();
            ULONGLONG left = now >= deadline ? 0 : deadline - now;
            if (left < timeoutMs) timeoutMs = unsigned(left);
        }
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
    // Worked case: with a 10 s connect and 20 s receive, WinINet is given 15 s and 35 s, while Run
    // itself waits at most 30 s for the send.
    backstop.connectTimeoutMs += 5000;
    backstop.receiveTimeoutMs += options_.connectTimeoutMs + 5000;
    HINTERNET session = InternetOpenW(options_.userAgent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG,
                                      nullptr, nullptr, 0);
    if (!session) return fail(Status::Network, GetLastError());
    t->session = session;
    SetTimeouts(session, backstop);

    // WinINet would follow a redirect anywhere: it is followed here, on the
    // first host only, so that no other host ever answers for this one.
    Transfer* tp = t.get();
    Url at = first;
    HINTERNET req = nullptr;
    DWORD code = 0;
    // Each round closes the previous request and connection but keeps the session.
    for (unsigned hop = 0;; ++hop) {
        for (auto* h : {&t->request, &t->connection})
            if (HINTERNET v = h->exchange(nullptr)) InternetCloseHandle(v);
        // The parts themselves: WinINet reads no address text here.
        HINTERNET conn = InternetConnectW(session, ServerName(at).c_str(), at.port, nullptr, nullptr,
                                          INTERNET_SERVICE_HTTP, 0, 0);
        if (!conn) return fail(Status::Network, GetLastError());
        t->connection = conn;
        DWORD flags = kRequestFlags;
        if (at.https) flags |= INTERNET_FLAG_SECURE;
        const wchar_t* accept[] = {L"*/*", nullptr};
        req = HttpOpenRequestW(conn, head ? L"HEAD" : L"GET", at.object.c_str(), nullptr, nullptr, accept, flags, 0);
        if (!req) return fail(Status::Network, GetLastError());
        t->request = req;
        SetTimeouts(req, backstop);

        // Connecting, sending and waiting for the headers all happen inside HttpSendRequest, so
        // they share one wait equal to connect plus receive.
        Wait w = call([tp, req] {
            tp->ok = HttpSendRequestW(req, nullptr, 0, nullptr, 0);
            tp->error = tp->ok ? 0 : GetLastError();
        }, options_.connectTimeoutMs + options_.receiveTimeoutMs);
        if (w == Wait::Aborted) return fail(Status::Aborted, 0);
        if (w == Wait::TimedOut) return fail(Status::Timeout, ERROR_INTERNET_TIMEOUT);
        if (!t->ok) return fail(Status::Network, t->error);

        // Read as a number straight into code.
        DWORD size = sizeof code, index = 0;
        if (!HttpQueryInfoW(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, &index))
            return fail(Status::Network, GetLastError());
        r.httpStatus = int(code);
        std::wstring location;
        // The loop ends on a non-redirect status. It also ends on a redirect with no Location,
        // which then fails the 2xx check below as an HTTP error.
        if (!IsRedirect(code) || !QueryText(req, HTTP_QUERY_LOCATION, location)) break;
        std::optional<Url> to = ParseUrl(Resolve(UrlText(at), location));
        // The target is compared with the first host, not the current one, and the port is not
        // compared. With maxRedirects at 2, redirects at hops 0 and 1 are followed and a third
        // fails. A first address on https refuses any step down to http.
        if (hop >= options_.maxRedirects || !to || to->host != first.host || (first.https && !to->https))
            return fail(Status::Redirected, 0);
        at = std::move(*to);
    }
    if (code < 200 || code > 299) return fail(Status::HttpError, 0);

    std::int64_t total = -1;
    std::wstring lengthText;
    // total stays -1 when the length is absent or unreadable, which turns off the length checks
    // below.
    if (QueryText(req, HTTP_QUERY_CONTENT_LENGTH, lengthText)) total = ParseLength(lengthText);
    if (head) {
        if (contentLength) *contentLength = total;
        return r;
    }
    // An announced length above the caller's bound is refused before any body is read or onBegin
    // is called.
    if (limits.maxBytes >= 0 && total > limits.maxBytes) return fail(Status::TooLarge, 0);

    if (cb.onBegin) cb.onBegin(total);
    // Every return after onBegin goes through here, so each onBegin is matched by exactly one
    // onEnd, including on failure.
    auto end = [&](Status s, DWORD err) {
        if (s != Status::Ok) fail(s, err);
        if (cb.onEnd) cb.onEnd();
        return r;
    };
    std::int64_t count = 0;
    for (;;) {
        // Checked before each read, so an Abort that arrives between reads stops the loop without
        // waiting on the event.
        if (aborted_) return end(Status::Aborted, 0);
        Wait w = call([tp, req] {
            tp->got = 0;
            tp->ok = InternetReadFile(req, tp->buffer.data(), DWORD(tp->buffer.size()), &tp->got);
            tp->error = tp->ok ? 0 : GetLastError();
        }, options_.receiveTimeoutMs);
        if (w == Wait::Aborted) return end(Status::Aborted, 0);
        if (w == Wait::TimedOut) return end(Status::Timeout, ERROR_INTERNET_TIMEOUT);
        if (!t->ok) return end(Status::Network, t->error);
        // Zero bytes with success means the body has ended.
        if (t->got == 0) break;
        // Past the announced length or the caller's bound: nothing more is taken.
        if ((total >= 0 && count + t->got > total) || (limits.maxBytes >= 0 && count + t->got > limits.maxBytes))
            return end(Status::TooLarge, 0);
        // For a file sink, the system error comes from the failed write.
        if (!sink(t->buffer.data(), t->got)) return end(Status::WriteFailed, GetLastError());
        count += t->got;
        if (cb.onWork) cb.onWork(count);
        // The overall deadline is also checked after each chunk, because a steady trickle of data
        // never lets a single read time out.
        if (deadline && GetTickCount64() >= deadline) return end(Status::Timeout, ERROR_INTERNET_TIMEOUT);
    }
    // Fewer bytes than the announced length means the connection ended early.
    if (total >= 0 && count < total) return end(Status::Truncated, 0);
    return end(Status::Ok, 0);
}

namespace {

// The result of an address that ParseUrl refuses.
Result BadUrl(bool aborted) {
    Result r;
    // An abort already in effect takes precedence over the bad address.
    r.status = aborted ? Status::Aborted : Status::BadUrl;
    return r;
}

}  // namespace

Result HttpClient::Head(const std::wstring& text, std::int64_t& contentLength) {
    contentLength = -1;
    std::optional<Url> url = ParseUrl(text);
    // contentLength is reset to -1 before parsing, so a refused address also leaves -1 behind.
    return url ? Head(*url, contentLength) : BadUrl(aborted_);
}

Result HttpClient::Head(const Url& url, std::int64_t& contentLength) {
    contentLength = -1;
    return Run(url, true, &contentLength, {}, {}, {});
}

Result HttpClient::Get(const std::wstring& text, std::string& body, const Callbacks& cb, const Limits& limits) {
    body.clear();
    std::optional<Url> url = ParseUrl(text);
    if (!url) return BadUrl(aborted_);
    Result r = Run(*url, false, nullptr,
                   [&body](const char* p, std::size_t n) {
                       body.append(p, n);
                       return true;
                   },
                   cb, limits);
    // No partial body is left behind on failure.
    if (!r.ok()) body.clear();
    return r;
}

Result HttpClient::GetToFile(const std::wstring& text, const std::wstring& path, const Callbacks& cb,
                              const Limits& limits) {
    std::optional<Url> url = ParseUrl(text);
    return url ? GetToFile(*url, path, cb, limits) : BadUrl(aborted_);
}

Result HttpClient::GetToFile(const Url& url, const std::wstring& path, const Callbacks& cb, const Limits& limits) {
    // The process id and a per-process counter give each download its own temporary file, for
    // example "a.zip.~dl1234-1.tmp". Concurrent downloads to the same path therefore never share
    // one.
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
    // Holds a reference to h, so after the handle is closed below and set to INVALID_HANDLE_VALUE
    // the guard does not close it again. It deletes the temporary file unless keep is set.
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
                   [h](const char* p, std::size_t n) { return rt::WriteAll(h, p, n); },
                   cb, limits);
    if (!r.ok()) return r;
    // The data is flushed before the rename. The close is attempted even if the flush failed, and
    // is done before the move because the file was opened with no sharing.
    bool ok = FlushFileBuffers(h) != 0;
    ok = CloseHandle(h) && ok;
    h = INVALID_HANDLE_VALUE;
    if (!ok || !MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        r.status = Status::WriteFailed;
        r.systemError = GetLastError();
        return r;
    }
    // The temporary file now has the target's name, so the guard must not delete it.
    guard.keep = true;
    return r;
}

// Walks the WinINet URL cache and returns how many entries were deleted. An empty filter deletes
// every normal entry. Otherwise only the first entry whose source address contains the filter is
// deleted, and the walk stops there.
int DeleteUrlCache(std::wstring_view filter) {
    std::vector<char> buf;
    auto entry = [&buf] { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buf.data()); };
    DWORD size = 0;
    // The first call, made without a buffer, only reports the size an entry needs. The buffer is
    // then sized and the call repeated.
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
        // The buffer is sized for each entry in turn, since entries differ in size.
        size = 0;
        // First for the size (this fails without a buffer), then into one.
        if (FindNextUrlCacheEntryW(find, nullptr, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        buf.assign(size, 0);
        if (!FindNextUrlCacheEntryW(find, entry(), &size)) break;
    }
    // Reached after the walk ends, whether by running out of entries, a filtered match, or a
    // failed call.
    FindCloseUrlCache(find);
    return deleted;
}

}  // namespace net
