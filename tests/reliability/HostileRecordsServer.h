#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A records server on 127.0.0.1 (a port the system picks) that answers the
// way a broken or hostile one would. Each connection has a thread of its
// own, so a reply that never comes does not hold up the next request.
class HostileRecordsServer {
public:
    enum class Manner {
        Table,             // a proper table: kTable
        Slow,              // the headers after a while, then the table a byte at a time
        Silent,            // reads the request and never answers
        Huge,              // 10 MB, its length announced
        HugeUnannounced,   // 10 MB with no length, ended by closing
        Binary,            // bytes of every value, '_' among them
        ThreeFields,       // "name_points_name"
        NonNumericPoints,  // points written in words
        Http500,           // an internal error with a body
        ClosesMidReply,    // announces 1000 bytes, sends a few and closes
    };
    static constexpr const char* kTable = "Ash_900_Ember_40_Cinder_7";
    static constexpr std::size_t kHugeBytes = 10 * 1024 * 1024;

    explicit HostileRecordsServer(Manner manner);
    // Closes every connection, also those left waiting, and joins their threads.
    ~HostileRecordsServer();
    HostileRecordsServer(const HostileRecordsServer&) = delete;
    HostileRecordsServer& operator=(const HostileRecordsServer&) = delete;

    // How requests that arrive from now on are answered, and with which table.
    void Answer(Manner manner, std::string table = kTable);
    std::string BaseUrl() const;
    int Requests() const { return requests_; }
    // Connections the client closed while the server kept them waiting (Silent).
    int Hangups() const { return hangups_; }

    // The Binary manner's body, the same on every run.
    static std::string BinaryBody();

private:
    void Accept();
    void Serve(int connection);
    bool ReadRequest(int connection);
    bool Send(int connection, const std::string& bytes);
    bool Pause(int milliseconds);
    void WaitForClientToLeave(int connection);
    void SendSlowly(int connection, const std::string& table);
    void SendHuge(int connection, bool announced);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> hangups_{0};
    mutable std::mutex mutex_;
    Manner manner_;
    std::string table_ = kTable;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};
