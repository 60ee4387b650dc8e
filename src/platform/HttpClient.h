#pragma once
#include <chrono>
#include <memory>
#include <string>

// One request (a GET or a POST) in flight. Its state changes only inside HttpClient::Poll, which the
// frame loop calls once per frame on the main thread, so a routine can poll it.
class HttpRequest {
public:
    virtual ~HttpRequest() = default;
    virtual bool IsDone() const = 0;
    // The transfer completed and the status was not an HTTP error (>= 400).
    virtual bool Succeeded() const = 0;
    // A one-line description of the failure; empty on success.
    virtual std::string Error() const = 0;
    virtual std::string Body() const = 0;
    virtual long Status() const = 0;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts a GET and returns at once; never blocks the frame.
    virtual std::shared_ptr<HttpRequest> Get(const std::string& url) = 0;
    // Starts a POST of `body`, sent with the header Content-Type: `contentType`;
    // returns at once, and is polled and answered as a GET is.
    virtual std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& body,
                                              const std::string& contentType) = 0;
    // Advances the transfers; called once per frame.
    virtual void Poll() = 0;
    // Blocks until a transfer may have news for Poll, or `most` has passed;
    // false when nothing came. A run that waits for its answers (headless)
    // sleeps on this between polls. A client with nothing to wait on pauses
    // a millisecond at most.
    virtual bool Await(std::chrono::milliseconds most);
    // Percent-encodes one query value (UTF-8 bytes; unreserved characters kept).
    static std::string EscapeQueryValue(const std::string& value);
};
