#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpClient.h"

namespace records {
class RecordStore;
class RecordsEndpoint;
class ReplayEndpoint;
class ReplayPlayer;
class ReplayVerifier;
class VerifiedScores;
}  // namespace records

// The game's own records table, asked in-process. A GET for an address under
// kBaseUrl goes to the records endpoint exactly as an HTTP request would (same
// routing, checks and answers), without a socket: the game needs no server
// library to keep its own table. The store's work runs on a thread of this
// client, so a slow disk never costs a frame; answers are picked up by Poll.
//
// Given a replay player, the table verifies as a records server run with
// --verify does: a recorded game POSTed to /emberkeep/replay is played again
// in a child process and its score entered, and a claimed score is stored
// only up to the name's verified best.
class EmbeddedRecordsClient : public HttpClient {
public:
    // What the records screen is given as the table's address.
    static constexpr const char* kBaseUrl = "http://records.embedded";

    // Opens (or creates) the SQLite table at `path`; null with a one-line
    // reason in `error` when it cannot. `player` (kept, not owned) plays the
    // recorded games; without one the table stores what is claimed.
    static std::unique_ptr<EmbeddedRecordsClient> Open(const std::string& path, std::string* error,
                                                       const records::ReplayPlayer* player = nullptr);
    // Answers what was already asked, then closes the table; requests still
    // held and not yet polled report "cancelled".
    ~EmbeddedRecordsClient() override;
    EmbeddedRecordsClient(const EmbeddedRecordsClient&) = delete;
    EmbeddedRecordsClient& operator=(const EmbeddedRecordsClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& body,
                                      const std::string& contentType) override;
    void Poll() override;
    // Wakes as soon as an answer waits for Poll.
    bool Await(std::chrono::milliseconds most) override;

private:
    class Exchange;

    EmbeddedRecordsClient(std::unique_ptr<records::RecordStore> store,
                          std::unique_ptr<records::VerifiedScores> verified, const records::ReplayPlayer* player);
    std::shared_ptr<HttpRequest> Ask(const std::string& method, const std::string& url, std::string body);
    void Queue(std::function<void()> job);
    void Work();

    std::unique_ptr<records::RecordStore> store_;
    std::unique_ptr<records::VerifiedScores> verified_;
    std::unique_ptr<records::RecordsEndpoint> endpoint_;
    std::unique_ptr<records::ReplayVerifier> verifier_;
    std::unique_ptr<records::ReplayEndpoint> replays_;
    std::vector<std::shared_ptr<Exchange>> pending_;

    // Answers handed over and not yet collected, counted under its own lock
    // so that the frame's thread can sleep until one comes.
    struct Arrivals {
        std::mutex mutex;
        std::condition_variable arrived;
        std::size_t waiting = 0;
    };
    std::shared_ptr<Arrivals> arrivals_ = std::make_shared<Arrivals>();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread worker_;  // last: starts once the rest is in place
};
