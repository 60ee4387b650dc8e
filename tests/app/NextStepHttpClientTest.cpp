// A headless run's HTTP: each answer arrives at the poll after its request,
// however late the inner client has it, and a transfer that outlasts the
// wait fails instead of holding the run for ever.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/NextStepHttpClient.h"

namespace {
using namespace std::chrono_literals;

// A client whose answers come from a thread of its own after `delay`, as a
// slow server's would; Poll hands over what has come, as the real ones do.
class SlowClient : public HttpClient {
public:
    struct Request : HttpRequest {
        bool IsDone() const override { return done; }
        bool Succeeded() const override { return done; }
        std::string Error() const override { return {}; }
        std::string Body() const override { return done ? body : std::string(); }
        long Status() const override { return done ? 200 : 0; }
        std::string body;
        bool done = false;
        bool arrived = false;  // under the client's lock
    };

    explicit SlowClient(std::chrono::milliseconds delay, bool never = false) : delay_(delay), never_(never) {}
    ~SlowClient() override {
        for (auto& t : threads_) t.join();
    }

    std::shared_ptr<HttpRequest> Get(const std::string& url) override {
        auto r = std::make_shared<Request>();
        r->body = url;
        requests_.push_back(r);
        if (!never_)
            threads_.emplace_back([this, r] {
                std::this_thread::sleep_for(delay_);
                std::lock_guard lock(mutex_);
                r->arrived = true;
                cv_.notify_all();
            });
        return r;
    }
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string&, const std::string&) override {
        return Get(url);
    }
    void Poll() override {
        ++polls;
        std::lock_guard lock(mutex_);
        for (auto& r : requests_) r->done = r->arrived;
    }
    bool Await(std::chrono::milliseconds most) override {
        ++waits;
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, most, [this] {
            for (auto& r : requests_)
                if (r->arrived && !r->done) return true;
            return false;
        });
    }

    std::atomic<int> polls{0}, waits{0};

private:
    std::chrono::milliseconds delay_;
    bool never_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::shared_ptr<Request>> requests_;
    std::vector<std::thread> threads_;
};
}  // namespace

TEST(NextStepHttp, EveryRequestBeforeAPollIsAnsweredWhenThePollReturns) {
    auto inner = std::make_shared<SlowClient>(150ms);
    NextStepHttpClient http(inner);
    auto a = http.Get("a");
    auto b = http.Post("b", "x", "text/plain");
    EXPECT_FALSE(a->IsDone());
    http.Poll();
    ASSERT_TRUE(a->IsDone());
    ASSERT_TRUE(b->IsDone());
    EXPECT_TRUE(a->Succeeded());
    EXPECT_EQ(a->Body(), "a");
    EXPECT_EQ(b->Body(), "b");
    EXPECT_GT(inner->waits.load(), 0) << "it slept on the client between polls";
    EXPECT_LT(inner->polls.load(), 40) << "and did not spin";
    // A request made after that poll waits for the next one.
    auto c = http.Get("c");
    EXPECT_FALSE(c->IsDone());
    http.Poll();
    EXPECT_EQ(c->Body(), "c");
}

TEST(NextStepHttp, WithNothingInFlightAPollDoesNotWait) {
    auto inner = std::make_shared<SlowClient>(10s);
    NextStepHttpClient http(inner);
    http.Poll();
    EXPECT_EQ(inner->waits.load(), 0);
    EXPECT_EQ(inner->polls.load(), 1);
}

TEST(NextStepHttp, ATransferThatOutlastsTheWaitFailsAndSaysSo) {
    auto inner = std::make_shared<SlowClient>(0ms, /*never=*/true);
    NextStepHttpClient http(inner, 200ms);
    auto r = http.Get("a");
    const auto start = std::chrono::steady_clock::now();
    http.Poll();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    ASSERT_TRUE(r->IsDone());
    EXPECT_FALSE(r->Succeeded());
    EXPECT_EQ(r->Status(), 0);
    EXPECT_EQ(r->Body(), "");
    EXPECT_EQ(r->Error(), "no answer within 0.2 s");
    // The run goes on: the next poll has nothing left to wait for.
    http.Poll();
}
