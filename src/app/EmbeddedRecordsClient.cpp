#include "app/EmbeddedRecordsClient.h"

#include <optional>
#include <string_view>

#include "OneNameStore.h"
#include "RecordsEndpoint.h"
#include "ReplayEndpoint.h"
#include "ReplayVerifier.h"
#include "ServerExchange.h"
#include "SqliteRecordStore.h"
#include "VerifiedScores.h"

namespace {

// The game's own table plays one recorded game at a time, a few waiting: one
// player sends one at the end of a game, and a few more after being offline.
records::ReplayLimits EmbeddedLimits() {
    records::ReplayLimits limits;
    limits.queue = 8;
    limits.workers = 1;
    return limits;
}

}  // namespace

// One request to the embedded table. Its visible state changes only in Poll, on
// the frame's thread; the answer is handed over under a lock from whichever
// thread the store finished on.
class EmbeddedRecordsClient::Exchange : public HttpRequest {
public:
    explicit Exchange(std::shared_ptr<Arrivals> arrivals) : arrivals_(std::move(arrivals)) {}
    bool IsDone() const override { return done_; }
    bool Succeeded() const override { return done_ && error_.empty(); }
    std::string Error() const override { return error_; }
    std::string Body() const override { return body_; }
    long Status() const override { return status_; }

    void Deliver(records::ServerResponse response) {
        {
            std::lock_guard lock(mutex_);
            answer_ = std::move(response);
        }
        {
            std::lock_guard lock(arrivals_->mutex);
            ++arrivals_->waiting;
        }
        arrivals_->arrived.notify_all();
    }
    // True once the exchange is over (answered or failed) after this call.
    bool Collect() {
        std::lock_guard lock(mutex_);
        if (!answer_) return done_;
        status_ = answer_->status;
        body_ = std::move(answer_->body);
        if (status_ >= 400) error_ = "HTTP " + std::to_string(status_);
        answer_.reset();
        done_ = true;
        std::lock_guard count(arrivals_->mutex);
        --arrivals_->waiting;
        return true;
    }
    void Fail(std::string error) {
        error_ = std::move(error);
        body_.clear();
        done_ = true;
    }

private:
    std::shared_ptr<Arrivals> arrivals_;
    bool done_ = false;
    long status_ = 0;
    std::string body_;
    std::string error_;

    std::mutex mutex_;
    std::optional<records::ServerResponse> answer_;
};

std::unique_ptr<EmbeddedRecordsClient> EmbeddedRecordsClient::Open(const std::string& path, std::string* error,
                                                                   const records::ReplayPlayer* player) {
    auto store = std::make_unique<records::OneNameStore>(std::make_unique<records::SqliteRecordStore>(path),
                                                         std::make_unique<records::SqliteNameBook>(path));
    if (!store->Open(error)) return nullptr;
    std::unique_ptr<records::VerifiedScores> verified;
    if (player) {
        verified = std::make_unique<records::SqliteVerifiedScores>(path);
        if (!verified->Open(error)) {
            store->Close();
            return nullptr;
        }
    }
    return std::unique_ptr<EmbeddedRecordsClient>(
        new EmbeddedRecordsClient(std::move(store), std::move(verified), player));
}

EmbeddedRecordsClient::EmbeddedRecordsClient(std::unique_ptr<records::RecordStore> store,
                                             std::unique_ptr<records::VerifiedScores> verified,
                                             const records::ReplayPlayer* player)
    : store_(std::move(store)),
      verified_(std::move(verified)),
      endpoint_(std::make_unique<records::RecordsEndpoint>(*store_, verified_.get())),
      verifier_(player ? std::make_unique<records::ReplayVerifier>(*player, EmbeddedLimits()) : nullptr),
      replays_(player ? std::make_unique<records::ReplayEndpoint>(*player, *verifier_, *verified_, *store_) : nullptr),
      worker_([this] { Work(); }) {}

EmbeddedRecordsClient::~EmbeddedRecordsClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
    // A replay still being played is stopped, and one waiting is answered as
    // refused; either is sent again by the game later.
    replays_.reset();
    verifier_.reset();
    // Every write that was asked for has been handed to the store; closing it
    // commits what it still holds.
    store_->Close();
    for (auto& exchange : pending_)
        if (!exchange->Collect()) exchange->Fail("cancelled");
}

std::shared_ptr<HttpRequest> EmbeddedRecordsClient::Get(const std::string& url) { return Ask("GET", url, {}); }

std::shared_ptr<HttpRequest> EmbeddedRecordsClient::Post(const std::string& url, const std::string& body,
                                                         const std::string&) {
    return Ask("POST", url, body);
}

std::shared_ptr<HttpRequest> EmbeddedRecordsClient::Ask(const std::string& method, const std::string& url,
                                                        std::string body) {
    auto exchange = std::make_shared<Exchange>(arrivals_);
    pending_.push_back(exchange);
    const std::string_view base(kBaseUrl);
    if (url.compare(0, base.size(), base) != 0 || (url.size() > base.size() && url[base.size()] != '/')) {
        // Another address cannot be reached from here: the request has failed.
        exchange->Fail("no records table at " + url.substr(0, 200));
        return exchange;
    }
    records::ServerRequest request;
    request.method = method;
    request.target = url.size() > base.size() ? url.substr(base.size()) : "/";
    request.hasBody = method == "POST";
    request.body = std::move(body);
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    const bool replay = replays_ && path == records::ReplayEndpoint::kPath;
    Queue([this, exchange, replay, request = std::move(request)] {
        auto answer = [exchange](records::ServerResponse response) { exchange->Deliver(std::move(response)); };
        if (replay)
            replays_->Handle(request, answer);
        else
            endpoint_->Handle(request, answer);
    });
    return exchange;
}

void EmbeddedRecordsClient::Poll() {
    std::erase_if(pending_, [](const std::shared_ptr<Exchange>& exchange) { return exchange->Collect(); });
}

bool EmbeddedRecordsClient::Await(std::chrono::milliseconds most) {
    std::unique_lock lock(arrivals_->mutex);
    return arrivals_->arrived.wait_for(lock, most, [this] { return arrivals_->waiting > 0; });
}

void EmbeddedRecordsClient::Queue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void EmbeddedRecordsClient::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to answer
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}
