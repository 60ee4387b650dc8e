#include "app/EmbeddedRecordsClient.h"

#include <optional>
#include <string_view>

#include "RecordsEndpoint.h"
#include "ServerExchange.h"
#include "SqliteRecordStore.h"

// One GET to the embedded table. Its visible state changes only in Poll, on
// the frame's thread; the answer is handed over under a lock from whichever
// thread the store finished on.
class EmbeddedRecordsClient::Exchange : public HttpRequest {
public:
    bool IsDone() const override { return done_; }
    bool Succeeded() const override { return done_ && error_.empty(); }
    std::string Error() const override { return error_; }
    std::string Body() const override { return body_; }
    long Status() const override { return status_; }

    void Deliver(records::ServerResponse response) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(response);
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
        return true;
    }
    void Fail(std::string error) {
        error_ = std::move(error);
        body_.clear();
        done_ = true;
    }

private:
    bool done_ = false;
    long status_ = 0;
    std::string body_;
    std::string error_;

    std::mutex mutex_;
    std::optional<records::ServerResponse> answer_;
};

std::unique_ptr<EmbeddedRecordsClient> EmbeddedRecordsClient::Open(const std::string& path, std::string* error) {
    auto store = std::make_unique<records::SqliteRecordStore>(path);
    if (!store->Open(error)) return nullptr;
    return std::unique_ptr<EmbeddedRecordsClient>(new EmbeddedRecordsClient(std::move(store)));
}

EmbeddedRecordsClient::EmbeddedRecordsClient(std::unique_ptr<records::RecordStore> store)
    : store_(std::move(store)),
      endpoint_(std::make_unique<records::RecordsEndpoint>(*store_)),
      worker_([this] { Work(); }) {}

EmbeddedRecordsClient::~EmbeddedRecordsClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
    // Every write that was asked for has been handed to the store; closing it
    // commits what it still holds.
    store_->Close();
    for (auto& exchange : pending_)
        if (!exchange->Collect()) exchange->Fail("cancelled");
}

std::shared_ptr<HttpRequest> EmbeddedRecordsClient::Get(const std::string& url) {
    auto exchange = std::make_shared<Exchange>();
    pending_.push_back(exchange);
    const std::string_view base(kBaseUrl);
    if (url.compare(0, base.size(), base) != 0 || (url.size() > base.size() && url[base.size()] != '/')) {
        // Another address cannot be reached from here: the request has failed.
        exchange->Fail("no records table at " + url.substr(0, 200));
        return exchange;
    }
    records::ServerRequest request;
    request.method = "GET";
    request.target = url.size() > base.size() ? url.substr(base.size()) : "/";
    Post([this, exchange, request = std::move(request)] {
        endpoint_->Handle(request, [exchange](records::ServerResponse response) {
            exchange->Deliver(std::move(response));
        });
    });
    return exchange;
}

void EmbeddedRecordsClient::Poll() {
    std::erase_if(pending_, [](const std::shared_ptr<Exchange>& exchange) { return exchange->Collect(); });
}

void EmbeddedRecordsClient::Post(std::function<void()> job) {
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
