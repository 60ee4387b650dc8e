#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include <curl/curl.h>

#include "platform/HttpClient.h"

// GETs and POSTs over libcurl's multi interface. Poll() moves every transfer forward
// without waiting on the network, so a slow or dead server never costs a frame.
class CurlHttpClient : public HttpClient {
public:
    static constexpr std::size_t kDefaultBodyLimit = 256 * 1024;

    // A reply body longer than `bodyLimit` bytes fails with "reply too large".
    explicit CurlHttpClient(std::size_t bodyLimit = kDefaultBodyLimit);
    // Drops every transfer at once; requests still held report "cancelled".
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& body,
                                      const std::string& contentType) override;
    void Poll() override;
    bool Await(std::chrono::milliseconds most) override;

private:
    class Transfer;

    std::shared_ptr<HttpRequest> Start(std::shared_ptr<Transfer> transfer, const std::string& url);

    void Finish(CURL* easy, CURLcode result);

    std::size_t bodyLimit_;
    CURLM* multi_ = nullptr;
    std::map<CURL*, std::shared_ptr<Transfer>> transfers_;
};
