#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP server for the client's tests. It serves one connection at a
// time on 127.0.0.1 (a port the system picks) with the raw bytes its handler
// returns for the request target, then closes the connection.
class HttpTestServer {
public:
    struct Reply {
        std::string bytes;
        // Never answer: keep the connection open until the client or the server goes.
        bool silent = false;
    };
    using Handler = std::function<Reply(const std::string& target)>;

    explicit HttpTestServer(Handler handler);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    std::string Url(const std::string& target) const;
    // The request targets received so far, in order.
    std::vector<std::string> Targets() const;

    // A complete reply with a Content-Length.
    static Reply Answer(int status, const std::string& body);
    // A loopback port where nothing listens: connecting to it is refused.
    static int UnusedPort();

private:
    void Run();
    void Serve(int connection);
    bool ReadRequest(int connection, std::string* target);
    void Send(int connection, const std::string& bytes);
    void WaitWhileOpen(int connection);
    bool Wait(int fd, short events);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::thread thread_;
};
