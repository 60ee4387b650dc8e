#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

// A headless run steps far faster than a reply crosses a socket or a replay
// is played, and by how much depends on the machine. Through this client an
// answer arrives at the step after its request, however long it took: each
// Poll waits until every request made before it is done. The wait ends with
// the inner client's own time-outs; a transfer that outlasts all of them
// (a server trickling a byte at a time) fails after kMostWait instead.
class NextStepHttpClient : public HttpClient {
public:
    // Longer than any time-out of the clients it wraps: curl's 15 s to
    // connect and 30 s below a byte a second, a replay's 60 s of wall time.
    static constexpr std::chrono::seconds kMostWait{90};

    explicit NextStepHttpClient(std::shared_ptr<HttpClient> inner, std::chrono::milliseconds mostWait = kMostWait);

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& body,
                                      const std::string& contentType) override;
    void Poll() override;
    bool Await(std::chrono::milliseconds most) override { return inner_->Await(most); }

private:
    class Held;
    std::shared_ptr<HttpRequest> Hold(std::shared_ptr<HttpRequest> request);

    std::shared_ptr<HttpClient> inner_;
    std::chrono::milliseconds mostWait_;
    std::vector<std::shared_ptr<Held>> inFlight_;
};
