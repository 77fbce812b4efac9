#pragma once
// A tiny HTTP server for the tests, on 127.0.0.1 (or another loopback
// address given to Start), one thread per connection. Paths:
//   /ok       200 with Content-Length and OkBody()
//   /missing  404
//   /nohead   GET 200 "hello", HEAD 405
//   /close    200 without Content-Length, the body ends when the connection closes
//   /short    Content-Length 1000 but only 500 bytes, then closed
//   /slow     Content-Length 50 MB, 1 KiB every 20 ms until the client goes
//   /stall    Content-Length 1000, 10 bytes, then nothing until Stop()
//   /silent   reads the request and never answers
//   /redirect 302 to /ok
//   /redirect-away  302 to /ok on "localhost", another host name for this server
//   /endless  HEAD announces 100,000 bytes; GET sends without length and without end, 64 KiB every 5 ms
//   /dribble  as /endless, 1 KiB every 50 ms
// and every path given to Route() or Put(), before these.
// A TLS hello is answered by closing the connection.
#include <winsock2.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

class LocalServer {
public:
    LocalServer();
    ~LocalServer();
    // lastOctet: the server listens on 127.0.0.lastOctet.
    bool Start(unsigned char lastOctet = 1);
    void Stop();
    unsigned short Port() const { return port_; }
    std::wstring Url(const std::wstring& path, const wchar_t* scheme = L"http") const;
    // Serves body at path with the status; HEAD gets 405 when headAllowed is
    // false. With pieceDelayMs the body goes out in 1 KiB pieces, that far apart.
    void Route(const std::string& path, std::string body, int status = 200, bool headAllowed = true,
               unsigned pieceDelayMs = 0);
    static const std::string& OkBody();
    static const std::string& CloseBody();
    // Serves body with status 200 at path (as sent in the request line).
    void Put(const std::string& path, std::string body) { Route(path, std::move(body)); }
    // Serves path as /endless is served.
    void Endless(const std::string& path);
    // "METHOD /path" of every request received so far.
    std::vector<std::string> Requests();
    // The raw headers of the last request.
    std::string LastHeaders();

private:
    void AcceptLoop();
    void Serve(SOCKET s);

    SOCKET listener_ = INVALID_SOCKET;
    unsigned short port_ = 0;
    unsigned char lastOctet_ = 1;
    HANDLE stopEvent_ = nullptr;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::vector<SOCKET> clients_;
    std::vector<std::string> requests_;
    std::string lastHeaders_;
    struct Routed {
        std::string body;
        int status;
        bool headAllowed;
        unsigned pieceDelayMs;
    };
    std::map<std::string, Routed> routes_;
    std::vector<std::string> endless_;
};

}  // namespace nettest
