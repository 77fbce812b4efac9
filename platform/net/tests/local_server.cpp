#include "local_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <optional>

namespace nettest {

namespace {

std::string Pattern(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    unsigned x = seed;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    return s;
}

bool SendAll(SOCKET s, const std::string& data) {
    std::size_t pos = 0;
    while (pos < data.size()) {
        int n = send(s, data.data() + pos, int(data.size() - pos), 0);
        if (n <= 0) return false;
        pos += std::size_t(n);
    }
    return true;
}

std::string Head(int code, const char* reason, long long length, const std::string& extra = {}) {
    std::string h = "HTTP/1.1 ";
    h.append(std::to_string(code)).append(" ").append(reason).append("\r\n");
    if (length >= 0) h.append("Content-Length: ").append(std::to_string(length)).append("\r\n");
    h += extra;
    h += "Connection: close\r\n\r\n";
    return h;
}

}  // namespace

LocalServer::LocalServer() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

LocalServer::~LocalServer() {
    Stop();
    CloseHandle(stopEvent_);
    WSACleanup();
}

const std::string& LocalServer::OkBody() {
    static const std::string body = Pattern(200000, 1);
    return body;
}

const std::string& LocalServer::CloseBody() {
    static const std::string body = Pattern(70000, 2);
    return body;
}

bool LocalServer::Start(unsigned char lastOctet) {
    lastOctet_ = lastOctet;
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener_ == INVALID_SOCKET) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl((INADDR_LOOPBACK & ~0xFFu) | lastOctet);
    a.sin_port = 0;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 16) != 0)
        return false;
    int len = sizeof a;
    if (getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return false;
    port_ = ntohs(a.sin_port);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
    return true;
}

void LocalServer::Stop() {
    if (stopping_.exchange(true)) return;
    SetEvent(stopEvent_);
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (SOCKET s : clients_) shutdown(s, SD_BOTH);
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
}

std::wstring LocalServer::Url(const std::wstring& path, const wchar_t* scheme) const {
    return std::wstring(scheme) + L"://127.0.0." + std::to_wstring(lastOctet_) + L":" + std::to_wstring(port_) + path;
}

void LocalServer::Route(const std::string& path, std::string body, int status, bool headAllowed,
                        unsigned pieceDelayMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = Routed{std::move(body), status, headAllowed, pieceDelayMs};
}

void LocalServer::Endless(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    endless_.push_back(path);
}

std::vector<std::string> LocalServer::Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::string LocalServer::LastHeaders() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastHeaders_;
}

void LocalServer::AcceptLoop() {
    for (;;) {
        SOCKET s = accept(listener_, nullptr, nullptr);
        if (s == INVALID_SOCKET) return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            closesocket(s);
            return;
        }
        clients_.push_back(s);
        workers_.emplace_back([this, s] { Serve(s); });
    }
}

void LocalServer::Serve(SOCKET s) {
    DWORD timeout = 10000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    std::string req;
    char buf[4096];
    while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
        int n = recv(s, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, std::size_t(n));
        if (static_cast<unsigned char>(req[0]) == 0x16) break;  // a TLS hello
    }
    auto finish = [&] {
        shutdown(s, SD_SEND);
        closesocket(s);
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase(clients_, s);
    };
    std::size_t sp1 = req.find(' '), sp2 = req.find(' ', sp1 + 1);
    if (req.empty() || req.find("\r\n\r\n") == std::string::npos || sp1 == std::string::npos ||
        sp2 == std::string::npos) {
        finish();
        return;
    }
    std::string method = req.substr(0, sp1), path = req.substr(sp1 + 1, sp2 - sp1 - 1);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(method + " " + path);
        lastHeaders_ = req;
    }
    const bool head = method == "HEAD";
    auto reply = [&](const std::string& h, const std::string& body) {
        SendAll(s, head ? h : h + body);
    };
    std::optional<Routed> routed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = routes_.find(path); it != routes_.end()) routed = it->second;
        if (std::find(endless_.begin(), endless_.end(), path) != endless_.end()) path = "/endless";
    }
    if (routed) {
        if (head && !routed->headAllowed)
            reply(Head(405, "Method Not Allowed", 0, "Allow: GET\r\n"), "");
        else if (routed->pieceDelayMs == 0 || head)
            reply(Head(routed->status, routed->status / 100 == 2 ? "OK" : "Error",
                       static_cast<long long>(routed->body.size())),
                  routed->body);
        else if (SendAll(s, Head(routed->status, "OK", static_cast<long long>(routed->body.size()))))
            for (std::size_t at = 0; at < routed->body.size(); at += 1024)
                if (!SendAll(s, routed->body.substr(at, 1024)) ||
                    WaitForSingleObject(stopEvent_, routed->pieceDelayMs) != WAIT_TIMEOUT)
                    break;
    } else if (path == "/ok") {
        reply(Head(200, "OK", static_cast<long long>(OkBody().size())), OkBody());
    } else if (path == "/nohead") {
        if (head)
            reply(Head(405, "Method Not Allowed", 0, "Allow: GET\r\n"), "");
        else
            reply(Head(200, "OK", 5), "hello");
    } else if (path == "/close") {
        reply(Head(200, "OK", -1), CloseBody());
    } else if (path == "/short") {
        reply(Head(200, "OK", 1000), std::string(500, 'x'));
    } else if (path == "/slow") {
        if (SendAll(s, Head(200, "OK", 50LL << 20)) && !head) {
            std::string chunk(1024, 's');
            while (SendAll(s, chunk) && WaitForSingleObject(stopEvent_, 20) == WAIT_TIMEOUT) {
            }
        }
    } else if (path == "/stall") {
        if (SendAll(s, Head(200, "OK", 1000)) && !head) {
            SendAll(s, std::string(10, 't'));
            WaitForSingleObject(stopEvent_, 60000);
        }
    } else if (path == "/silent") {
        WaitForSingleObject(stopEvent_, 60000);
    } else if (path == "/redirect") {
        reply(Head(302, "Found", 0, "Location: /ok\r\n"), "");
    } else if (path == "/redirect-away") {
        reply(Head(302, "Found", 0, "Location: http://localhost:" + std::to_string(port_) + "/ok\r\n"), "");
    } else if (path == "/endless" || path == "/dribble") {
        // HEAD announces 100,000 bytes; the GET has no length and no end.
        const bool dribble = path == "/dribble";
        if (head) {
            reply(Head(200, "OK", 100000), "");
        } else if (SendAll(s, Head(200, "OK", -1))) {
            std::string chunk(dribble ? 1024 : 64 * 1024, 'e');
            while (SendAll(s, chunk) && WaitForSingleObject(stopEvent_, dribble ? 50 : 5) == WAIT_TIMEOUT) {
            }
        }
    } else {
        reply(Head(404, "Not Found", 9), "not found");
    }
    finish();
}

}  // namespace nettest
