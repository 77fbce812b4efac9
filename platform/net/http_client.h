#pragma once
// A small HTTP/HTTPS client over WinINet: HEAD, GET into memory or into a
// file, progress callbacks, time-outs and abort from another thread. Nothing
// is read from or written to the URL cache.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace net {

enum class Status {
    Ok,
    BadUrl,        // not an http or https address
    Network,       // name resolution, connection, TLS or transfer failure
    Timeout,       // connect, send or receive time-out
    HttpError,     // a status other than 2xx
    Truncated,     // fewer bytes than the Content-Length announced
    WriteFailed,   // the target file could not be written or moved into place
    Aborted,       // Abort() was called
    TooLarge,      // the body went past its limit or past its Content-Length
    Redirected,    // a redirect to another host, to another scheme than http(s), or too many
};

// A short Chinese text for the status, for messages that say why.
const wchar_t* StatusText(Status s);

struct Result {
    Status status = Status::Ok;
    int httpStatus = 0;             // 0 when no response arrived
    unsigned long systemError = 0;  // the WinINet / system error code, if any
    bool ok() const { return status == Status::Ok; }
};

// An http or https address in the parts a request is made from. A check on
// the host and the request itself use the same parts, so no other reading
// of the text can send the request elsewhere.
struct Url {
    bool https = false;
    std::wstring host;         // lower-cased; an IPv6 address in brackets
    unsigned short port = 0;   // 80 or 443 when the address names none
    std::wstring object;       // path and query, beginning with "/"; no fragment
};

// Reads "http[s]://host[:port][/path][?query][#fragment]", scheme in any
// case. Refused (nullopt): user info and any "@", backslashes, blanks, tabs
// and other control characters anywhere, a host of other characters than
// letters, digits, ".", "-" and "_" (or an IPv6 address in brackets), a port
// that is no number from 1 to 65535.
std::optional<Url> ParseUrl(std::wstring_view text);
// The address of the parts, "http://host:port/object".
std::wstring UrlText(const Url& url);

// Progress of a GET, raised on the thread that runs the transfer.
struct Callbacks {
    // The Content-Length, or -1 when the server sent none.
    std::function<void(std::int64_t total)> onBegin;
    // The number of body bytes received so far.
    std::function<void(std::int64_t count)> onWork;
    // After the last byte or after a failure, once onBegin has run.
    std::function<void()> onEnd;
};

struct Options {
    unsigned connectTimeoutMs = 30000;
    unsigned receiveTimeoutMs = 30000;  // waiting for the response and for each piece of the body
    std::wstring userAgent = L"Mozilla/4.0 (compatible; Vantorel)";
    // Redirects are followed only on the host first asked (never from https
    // to http), at most this many times.
    unsigned maxRedirects = 5;
};

// Bounds of one GET: a server that sends without end is cut off.
struct Limits {
    std::int64_t maxBytes = -1;  // the most body bytes taken; -1: no bound
    unsigned totalMs = 0;        // the whole request, from connecting to the last byte; 0: no bound
};

class HttpClient {
public:
    explicit HttpClient(Options options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The addresses are read with ParseUrl: a refused one gives BadUrl.
    // HEAD: contentLength is -1 when the response has none.
    Result Head(const std::wstring& url, std::int64_t& contentLength);
    Result Head(const Url& url, std::int64_t& contentLength);
    // GET into memory; body is empty unless the result is Ok.
    Result Get(const std::wstring& url, std::string& body, const Callbacks& cb = {}, const Limits& limits = {});
    // GET into a file: written beside the target and moved into place only
    // when complete, so a failure leaves no partial file and an existing
    // target untouched.
    Result GetToFile(const std::wstring& url, const std::wstring& path, const Callbacks& cb = {},
                     const Limits& limits = {});
    Result GetToFile(const Url& url, const std::wstring& path, const Callbacks& cb = {}, const Limits& limits = {});

    // Callable from any thread (also from a callback): the running transfer
    // ends with Status::Aborted, and so does every later one until
    // ResetAbort().
    void Abort();
    void ResetAbort();
    bool IsAborted() const { return aborted_.load(); }

private:
    using Sink = std::function<bool(const char*, std::size_t)>;
    Result Run(const Url& url, bool head, std::int64_t* contentLength, const Sink& sink,
               const Callbacks& cb, const Limits& limits);

    struct Transfer;

    Options options_;
    std::atomic<bool> aborted_{false};
    void* abortEvent_ = nullptr;  // manual-reset event, set by Abort()
};

// Deletes URL-cache entries of the normal kind: all of them when filter is
// empty, otherwise the first whose source address contains filter
// (case-sensitive). Returns the number deleted.
int DeleteUrlCache(std::wstring_view filter);

}  // namespace net
