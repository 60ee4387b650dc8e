#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ReplayVerifier.h"
#include "ServerExchange.h"

namespace records {

class AccessLog;
class AddressRange;
class AdminEndpoint;
class HttpDaemon;
class ServerMetrics;
class StaticSite;
class RateLimiter;
class RecordStore;
class RecordsEndpoint;
class ReplayEndpoint;
class ReplayPlayer;
class ReplayVerifier;
class VerifiedScores;

struct ServerOptions {
    std::string listen = "127.0.0.1:0";   // ADDR:PORT; port 0 = any free port
    std::string dbPath;                    // SQLite file (used when postgres is empty)
    std::string postgres;                  // libpq conninfo; non-empty selects PostgreSQL
    std::string certFile, keyFile;         // both set = HTTPS
    unsigned threads = 4;
    unsigned maxConnections = 512;
    unsigned perAddressConnections = 64;
    unsigned timeoutSeconds = 10;
    // A request's line and headers must arrive within this, however they trickle.
    std::chrono::milliseconds headerTimeout{5000};
    // A request's body must arrive whole within this, and at bodyMinRate
    // bytes a second on average once its first two seconds are past.
    std::chrono::milliseconds bodyTimeout{30000};
    std::size_t bodyMinRate = 4096;
    double rateLimitPerSecond = 200;       // per client address; 0 = off
    bool accessLog = true;

    // Requests an address may send at once before the rate applies; 0 means
    // one second's worth of rateLimitPerSecond.
    double rateLimitBurst = 0;
    // Loopback clients are not throttled unless this is set: behind a reverse
    // proxy on the same host every player arrives from 127.0.0.1.
    bool rateLimitLoopback = false;
    // Memory one connection may use for its request; longer requests get 431/414.
    std::size_t connectionMemoryBytes = 16 * 1024;
    // How long a SQLite write waits for the lock another process holds
    // before it is answered 503.
    std::chrono::milliseconds sqliteLockWait{5000};
    // Who may read /healthz and /metrics: comma-separated addresses and
    // ranges ("10.0.0.0/8,fd00::/8"); empty is loopback only. Those are
    // never rate limited there.
    std::string adminAllow;
    // The game's replay, for POST /emberkeep/replay; null: no such page.
    const ReplayPlayer* player = nullptr;
    ReplayLimits replay;
    // The `# dt` every recorded game must carry (as `# dt` writes it).
    std::string replayStep = "0.0166667";
    // Claimed scores are stored only up to the verified best a replay of
    // the name's games reached (needs a player).
    bool verify = false;
    // A folder served at "/" beside the table (the browser build of the
    // game); empty: none.
    std::string webRoot;
    // How long Stop() waits for requests already being answered.
    unsigned stopGraceSeconds = 5;
};

// The records table over HTTP(S), for the standalone executable and for the
// game, which embeds one on a loopback port when no shared server is set.
class RecordsServer {
public:
    explicit RecordsServer(ServerOptions options);
    ~RecordsServer();                      // stops if running
    RecordsServer(const RecordsServer&) = delete;
    RecordsServer& operator=(const RecordsServer&) = delete;

    bool Start(std::string* error);        // false with a one-line reason
    uint16_t Port() const;                 // the bound port once started
    // Stops accepting, answers what is in flight, then closes the store, so
    // every write that was answered is committed. Idempotent.
    void Stop();

    bool Running() const;
    // POST /emberkeep/replay plays recorded games (a store that keeps
    // verified scores, a replay, and a queue that is not 0).
    bool PlaysReplays() const;
    // Connections held open now (tests wait on it rather than sleep).
    unsigned OpenConnections() const;
    // "http://127.0.0.1:PORT" or "https://...", for logs and the game.
    std::string BaseUrl() const;

private:
    bool CheckOptions(std::string* error) const;
    std::unique_ptr<RecordStore> MakeStore() const;
    bool MakeDaemon(std::string* error);
    // Every request comes here first: to the operator's pages for allowed
    // addresses, else through the rate limit to the records endpoint (which
    // answers 404 for a path it does not serve).
    void Route(const ServerRequest& request, Responder respond);

    ServerOptions options_;
    std::unique_ptr<AccessLog> log_;
    std::unique_ptr<RateLimiter> limiter_;
    std::unique_ptr<RecordStore> store_;
    std::unique_ptr<VerifiedScores> verified_;
    std::unique_ptr<ReplayVerifier> verifier_;
    std::unique_ptr<ReplayEndpoint> replays_;
    std::unique_ptr<RecordsEndpoint> endpoint_;
    std::unique_ptr<ServerMetrics> metrics_;
    std::unique_ptr<AdminEndpoint> admin_;
    std::unique_ptr<StaticSite> site_;
    std::vector<AddressRange> adminAllowed_;
    std::unique_ptr<HttpDaemon> daemon_;
};

}  // namespace records
