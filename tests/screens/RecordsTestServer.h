#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A stand-in records server on 127.0.0.1 (a port the system picks): answers
// each GET with the status and body its handler gives for the request
// target, one connection at a time. Replies can be held back to act while a
// request is out.
class RecordsTestServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };
    using Handler = std::function<Reply(const std::string& target)>;

    explicit RecordsTestServer(Handler handler);
    ~RecordsTestServer();
    RecordsTestServer(const RecordsTestServer&) = delete;
    RecordsTestServer& operator=(const RecordsTestServer&) = delete;

    std::string BaseUrl() const;
    // The request targets received so far, in order.
    std::vector<std::string> Targets() const;
    // While held, requests are read and recorded but not answered.
    void Hold();
    void Release();

    // A loopback port where nothing listens.
    static int UnusedPort();

private:
    void Run();
    void Serve(int connection);
    bool ReadTarget(int connection, std::string& target);
    void WaitWhileHeld();

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    std::vector<std::string> targets_;
    std::thread thread_;
};
