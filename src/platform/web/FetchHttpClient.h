#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "platform/HttpClient.h"

// GETs and POSTs through the browser's fetch. The browser runs them; Poll()
// takes in the answers that have come, so a request's state changes only
// there, on the one thread, as with the desktop's client. A reply longer
// than the limit fails with "reply too large", like the desktop's.
class FetchHttpClient : public HttpClient {
public:
    static constexpr std::size_t kDefaultBodyLimit = 256 * 1024;

    explicit FetchHttpClient(std::size_t bodyLimit = kDefaultBodyLimit);
    // Requests still held report "cancelled"; the browser's answers to them are dropped.
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& body,
                                      const std::string& contentType) override;
    void Poll() override;

private:
    class Request;
    std::shared_ptr<HttpRequest> Start(const std::string& method, const std::string& url, const std::string& body,
                                       const std::string& contentType);

    std::size_t bodyLimit_;
    std::map<int, std::shared_ptr<Request>> pending_;
};
