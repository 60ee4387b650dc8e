#include "app/NextStepHttpClient.h"

#include <algorithm>
#include <sstream>

// The inner request until it is done, or the failure of a wait that ran out.
class NextStepHttpClient::Held : public HttpRequest {
public:
    explicit Held(std::shared_ptr<HttpRequest> inner) : inner_(std::move(inner)) {}

    bool IsDone() const override { return gaveUp_ || inner_->IsDone(); }
    bool Succeeded() const override { return !gaveUp_ && inner_->Succeeded(); }
    std::string Error() const override { return gaveUp_ ? reason_ : inner_->Error(); }
    std::string Body() const override { return gaveUp_ ? std::string() : inner_->Body(); }
    long Status() const override { return gaveUp_ ? 0 : inner_->Status(); }

    void GiveUp(std::string reason) {
        gaveUp_ = true;
        reason_ = std::move(reason);
    }

private:
    std::shared_ptr<HttpRequest> inner_;
    bool gaveUp_ = false;
    std::string reason_;
};

NextStepHttpClient::NextStepHttpClient(std::shared_ptr<HttpClient> inner, std::chrono::milliseconds mostWait)
    : inner_(std::move(inner)), mostWait_(mostWait) {}

std::shared_ptr<HttpRequest> NextStepHttpClient::Get(const std::string& url) { return Hold(inner_->Get(url)); }

std::shared_ptr<HttpRequest> NextStepHttpClient::Post(const std::string& url, const std::string& body,
                                                      const std::string& contentType) {
    return Hold(inner_->Post(url, body, contentType));
}

std::shared_ptr<HttpRequest> NextStepHttpClient::Hold(std::shared_ptr<HttpRequest> request) {
    if (!request) return request;
    auto held = std::make_shared<Held>(std::move(request));
    inFlight_.push_back(held);
    return held;
}

void NextStepHttpClient::Poll() {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + mostWait_;
    for (;;) {
        inner_->Poll();
        std::erase_if(inFlight_, [](const std::shared_ptr<Held>& h) { return h->IsDone(); });
        if (inFlight_.empty()) return;
        const auto now = Clock::now();
        if (now >= end) break;
        // Rounded up, so the last wait reaches the end rather than spin before it.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
        inner_->Await(std::min(left, std::chrono::milliseconds(100)));
    }
    std::ostringstream reason;
    reason << "no answer within " << std::chrono::duration<double>(mostWait_).count() << " s";
    for (auto& held : inFlight_) held->GiveUp(reason.str());
    inFlight_.clear();
}
