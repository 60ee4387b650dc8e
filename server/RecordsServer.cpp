/*
 * Builds the records server from its options and takes it down again. Start checks the options,
 * then makes the log, the static site, the rate limiter, the store, the replay parts and the
 * endpoints, and starts the HTTP daemon last, because its worker threads call Route, which uses
 * all of these. Route picks one handler for a request and wraps the responder so that the answer
 * is counted whichever thread gives it. The objects hold plain references and pointers to one
 * another, so Stop takes them down in a fixed order, and a Start that fails late goes through Stop
 * as well.
 */
#include "RecordsServer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "AccessLog.h"
#include "AddressRange.h"
#include "AdminEndpoint.h"
#include "HttpDaemon.h"
#include "ListenAddress.h"
#include "OneNameStore.h"
#include "PostgresNames.h"
#include "PostgresRecordStore.h"
#include "RateLimiter.h"
#include "RecordsEndpoint.h"
#include "ReplayEndpoint.h"
#include "VerifiedScores.h"
#include "ServerMetrics.h"
#include "SqliteRecordStore.h"
#include "StaticSite.h"

namespace records {
namespace {

// Two writers commit batches for the whole server: while one batch waits for
// its flush to disk, the other gathers the next, and a batch stuck behind a
// row another instance holds does not stop every write. More writers split
// the waiting submissions into smaller batches, each waiting for the others'
// flushes as well as its own: on a disk flushing ~250 times a second four
// got no more requests through than two, at twice the p99 latency. One more
// connection serves the store's direct calls, never queued behind a batch.
constexpr unsigned kPostgresWriters = 2;
// One connection is enough here because it serves only the direct calls; submissions go through
// the writers.
constexpr unsigned kPostgresReaders = 1;

// Reads a whole file in binary, so PEM text arrives byte for byte. An empty file counts as
// unreadable, and *text is written only on success. error may be null.
bool ReadFile(const std::string& path, const char* what, std::string* text, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    if (in) content << in.rdbuf();
    if (!in || content.str().empty()) {
        if (error) *error = std::string("cannot read the ") + what + " file '" + path + "'";
        return false;
    }
    *text = content.str();
    return true;
}

}  // namespace

// Nothing is opened or checked here; a bad option shows up as a failed Start.
RecordsServer::RecordsServer(ServerOptions options) : options_(std::move(options)) {}

// The order in Stop matters here: left to the members' own destruction, verifier_ would go after
// the endpoints and metrics that its pending answers still use.
RecordsServer::~RecordsServer() { Stop(); }

bool RecordsServer::Start(std::string* error) {
    // A second Start on a running server succeeds without touching anything.
    if (Running()) return true;
    // Comes before anything is built, since later steps rely on options that passed, such as the
    // address list dereferenced below.
    if (!CheckOptions(error)) return false;
    // Made before the store, because MakeStore hands the SQLite store a raw pointer to this log.
    log_ = std::make_unique<AccessLog>(options_.accessLog);
    if (!options_.webRoot.empty()) {
        site_ = std::make_unique<StaticSite>(options_.webRoot);
        if (!site_->Open(error)) {
            site_.reset();
            return false;
        }
    }
    // With the default rate of 200 and a burst of 0, the limiter gets a burst of 200.
    const double burst = options_.rateLimitBurst > 0 ? options_.rateLimitBurst : options_.rateLimitPerSecond;
    limiter_ = std::make_unique<RateLimiter>(options_.rateLimitPerSecond, burst);
    store_ = MakeStore();
    if (!store_->Open(error)) {
        store_.reset();
        return false;
    }
    // Without a player, verified_, verifier_ and replays_ all stay null; Route then treats the
    // replay path like any other path under /emberkeep/ and leaves it to the records endpoint.
    if (options_.player) {
        if (options_.postgres.empty()) verified_ = std::make_unique<SqliteVerifiedScores>(options_.dbPath);
        else verified_ = std::make_unique<PostgresVerifiedScores>(options_.postgres);
        if (!verified_->Open(error)) {
            Stop();
            return false;
        }
        // The verifier must exist before the endpoint below, which keeps a reference to it and to
        // both stores.
        verifier_ = std::make_unique<ReplayVerifier>(*options_.player, options_.replay);
        replays_ = std::make_unique<ReplayEndpoint>(*options_.player, *verifier_, *verified_, *store_,
                                                    options_.replayStep, options_.verify);
    }
    // A server may play replays without --verify. The endpoint then gets null, and claimed scores
    // are not held to a verified best.
    endpoint_ = std::make_unique<RecordsEndpoint>(*store_, options_.verify ? verified_.get() : nullptr);
    metrics_ = std::make_unique<ServerMetrics>();
    // The gauges are read when the page is asked for, not now. daemon_ is still null at this point
    // and is made last, hence the null checks inside.
    admin_ = std::make_unique<AdminEndpoint>(*store_, *metrics_, [this] {
        ServerMetrics::Gauges gauges;
        gauges.connectionsOpen = daemon_ ? daemon_->OpenConnections() : 0;
        gauges.headerTimeouts = daemon_ ? daemon_->LateHeaders() : 0;
        gauges.bodyTimeouts = daemon_ ? daemon_->SlowBodies() : 0;
        gauges.roomMade = daemon_ ? daemon_->RoomMade() : 0;
        gauges.walBytes = store_->LogBytes();
        gauges.store = store_->Figures();
        if (verifier_) {
            gauges.replaysPlaying = verifier_->Playing();
            gauges.replaysQueued = verifier_->Queued();
        }
        return gauges;
    });
    // ParseList is dereferenced without a test because CheckOptions has already parsed the same
    // text.
    adminAllowed_ = options_.adminAllow.empty() ? AddressRange::Loopback()
                                                : *AddressRange::ParseList(options_.adminAllow, nullptr);
    // Requests can arrive before this call returns, so whatever Route uses has to be in place by
    // now.
    if (!MakeDaemon(error)) {
        Stop();
        return false;
    }
    return true;
}

// Looks only at the options and opens nothing, so a refusal leaves no state behind. The first
// failing check gives the reason.
bool RecordsServer::CheckOptions(std::string* error) const {
    // Returns false so that each check can be a single return statement, and accepts a null error.
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (options_.postgres.empty() && options_.dbPath.empty())
        return fail("no records database given (a SQLite file or a PostgreSQL conninfo)");
    // Unequal emptiness means exactly one of the two is set; both set or both empty passes.
    if (options_.certFile.empty() != options_.keyFile.empty())
        return fail("HTTPS needs both a certificate and a key file");
    if (options_.threads == 0) return fail("the server needs at least one thread");
    if (options_.maxConnections == 0) return fail("the server needs at least one connection");
    // ParseList writes its own reason, so fail is not used here.
    if (!options_.adminAllow.empty() && !AddressRange::ParseList(options_.adminAllow, error)) return false;
    if (options_.verify && !options_.player) return fail("--verify needs the game's replay");
    if (options_.verify && options_.replay.queue == 0)
        return fail("--verify needs recorded games played, and --replay-queue 0 turns them off");
    // Only the verdict counts here; the parsed step is dropped, and ReplayEndpoint parses the text
    // again.
    if (float step = 0; !ReplayEndpoint::ParseStep(options_.replayStep, &step))
        return fail("'" + options_.replayStep + "' is not a step a game can take (0.0001 to 1)");
    return ListenAddress::Parse(options_.listen, error).has_value();
}

std::unique_ptr<RecordStore> RecordsServer::MakeStore() const {
    // PostgreSQL wins when both a conninfo and a SQLite path are set. Either way the store is
    // wrapped in OneNameStore, with a name book in the same database.
    if (!options_.postgres.empty())
        return std::make_unique<OneNameStore>(
            std::make_unique<PostgresRecordStore>(options_.postgres, kPostgresWriters, kPostgresReaders),
            std::make_unique<PostgresNameBook>(options_.postgres));
    // The notice callback keeps this raw pointer, so the log must outlive the store; Stop resets
    // log_ last.
    const AccessLog* log = log_.get();
    auto store = std::make_unique<SqliteRecordStore>(options_.dbPath, options_.sqliteLockWait,
                                                     [log](const std::string& text) { log->Notice(text); });
    return std::make_unique<OneNameStore>(std::move(store), std::make_unique<SqliteNameBook>(options_.dbPath));
}

// Leaves daemon_ set only when the daemon has started, because Running and Port judge by that
// pointer alone.
bool RecordsServer::MakeDaemon(std::string* error) {
    HttpDaemonConfig config;
    config.listen = options_.listen;
    // Without a certificate no file is read and both PEM texts stay unset, which means plain HTTP.
    if (!options_.certFile.empty() &&
        (!ReadFile(options_.certFile, "certificate", &config.certificatePem, error) ||
         !ReadFile(options_.keyFile, "key", &config.privateKeyPem, error)))
        return false;
    config.threads = options_.threads;
    config.maxConnections = options_.maxConnections;
    config.perAddressConnections = options_.perAddressConnections;
    config.timeoutSeconds = options_.timeoutSeconds;
    config.headerTimeout = options_.headerTimeout;
    config.bodyTimeout = options_.bodyTimeout;
    config.bodyMinRate = options_.bodyMinRate;
    config.connectionMemoryBytes = options_.connectionMemoryBytes;
    if (site_) config.requestHeaders = StaticSite::RequestHeaders();
    // The replay path and its body limit are passed on only when there is an endpoint to take the
    // body.
    if (replays_) {
        config.bodyPaths.emplace_back(ReplayEndpoint::kPath);
        config.maxBodyBytes = ReplayEndpoint::kMaxBodyBytes;
    }
    daemon_ = std::make_unique<HttpDaemon>(
        std::move(config),
        HttpDaemon::DeferringHandler(
            [this](const ServerRequest& request, Responder respond) { Route(request, std::move(respond)); }),
        *log_);
    // daemon_ is assigned before Start runs, so a request served at once already finds it when the
    // gauges are read.
    if (daemon_->Start(error)) return true;
    daemon_.reset();
    return false;
}

void RecordsServer::Route(const ServerRequest& request, Responder respond) {
    // The query is cut off before matching: "/emberkeep/consultar.php?a=1" gives
    // "/emberkeep/consultar.php". With no '?', find returns npos and the whole target is kept.
    const std::string_view target(request.target);
    const auto path = target.substr(0, target.find('?'));
    ServerMetrics::Route route = ServerMetrics::Route::Other;
    if (path == RecordsEndpoint::kPath) route = ServerMetrics::Route::Records;
    if (replays_ && path == ReplayEndpoint::kPath) route = ServerMetrics::Route::Replay;
    if (path == AdminEndpoint::kHealthPath) route = ServerMetrics::Route::Health;
    if (path == AdminEndpoint::kMetricsPath) route = ServerMetrics::Route::Metrics;
    // Counted as the answer goes out, from whichever thread gives it.
    Responder counted = [metrics = metrics_.get(), route, started = std::chrono::steady_clock::now(),
                         respond = std::move(respond)](ServerResponse response) {
        // Holds a raw pointer to the metrics, since a replay's answer may come long after Route
        // has returned; Stop ends the verifier before it drops them.
        metrics->Count(route, response.status,
                       std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started));
        respond(std::move(response));
    };
    const bool admin = route == ServerMetrics::Route::Health || route == ServerMetrics::Route::Metrics;
    // Comes before the limiter, so an allowed address can read these pages even when its request
    // allowance is used up.
    if (admin && std::any_of(adminAllowed_.begin(), adminAllowed_.end(),
                             [&](const AddressRange& range) { return range.Contains(request.client); })) {
        admin_->Handle(request, counted);
        return;
    }
    // Loopback is throttled only when asked: behind a reverse proxy on the
    // same host every player arrives from there.
    const bool throttled = options_.rateLimitLoopback || !request.client.IsLoopback();
    // A refused request still goes through counted, so 429 answers show up under the route that
    // was asked for.
    if (throttled && !limiter_->Allow(request.client.LimitKey())) {
        counted(RecordsEndpoint::TooManyRequests());
        return;
    }
    // For anyone not allowed, the operator's pages do not exist (404).
    if (replays_ && path == ReplayEndpoint::kPath) {
        replays_->Handle(request, std::move(counted));
        return;
    }
    // The table's own paths stay the table's, whatever files the folder holds.
    if (site_ && !admin && path.rfind("/emberkeep/", 0) != 0) {
        // rfind from position 0 can match only at the start, so it is a prefix test: "/index.html"
        // comes here, "/emberkeep/x" goes on to the records endpoint. So does an operator's page
        // asked for by an address not allowed, even if the folder has a file of that name.
        site_->Handle(request, counted);
        return;
    }
    endpoint_->Handle(request, std::move(counted));
}

uint16_t RecordsServer::Port() const { return daemon_ ? daemon_->Port() : 0; }

// replays_ and verifier_ are made together in Start, so testing the first is enough to use the
// second.
bool RecordsServer::PlaysReplays() const { return replays_ && !verifier_->Off(); }

bool RecordsServer::Running() const { return daemon_ != nullptr; }

unsigned RecordsServer::OpenConnections() const { return daemon_ ? daemon_->OpenConnections() : 0; }

std::string RecordsServer::BaseUrl() const {
    if (!daemon_) return {};
    const auto listen = ListenAddress::Parse(options_.listen, nullptr);
    std::string host = listen ? listen->Host() : "127.0.0.1";
    if (host == "0.0.0.0") host = "127.0.0.1";
    if (host == "::") host = "::1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return std::string(daemon_->Tls() ? "https://" : "http://") + host + ":" + std::to_string(Port());
}

// Works on a half-built server too, as Start relies on: each step either tests its pointer or
// resets one that may be null. The daemon goes first, so no new request reaches the parts removed
// after it.
void RecordsServer::Stop() {
    if (daemon_) daemon_->Stop(std::chrono::seconds(options_.stopGraceSeconds));
    daemon_.reset();
    // Replays still being played are stopped before what their answers reach
    // goes: the endpoint, the metrics that count them, the tables they write.
    verifier_.reset();
    replays_.reset();
    verified_.reset();
    admin_.reset();
    metrics_.reset();
    site_.reset();
    endpoint_.reset();
    // Closed only once the endpoints and the verifier, which submit to it, are gone.
    if (store_) store_->Close();
    store_.reset();
    limiter_.reset();
    log_.reset();
}

}  // namespace records
