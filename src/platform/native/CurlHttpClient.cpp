#include "platform/native/CurlHttpClient.h"

#include <utility>

namespace {

// A dead or unreachable server must end in an error some time, or the records
// screen would wait forever: 15 s is long enough for a slow mobile network to
// connect, and a reply that stays below 1 byte/s for 30 s is treated as gone.
// The game adds no overall time-out of its own: a large table on a slow but
// working connection is allowed to finish.
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 30;
constexpr long kMaxRedirects = 5;

void InitCurlOnce() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)result;
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

class CurlHttpClient::Transfer : public HttpRequest {
public:
    explicit Transfer(std::size_t bodyLimit) : bodyLimit_(bodyLimit) {}
    // A POST: the body is sent from this copy, which lives as long as the transfer.
    Transfer(std::size_t bodyLimit, std::string upload, const std::string& contentType)
        : bodyLimit_(bodyLimit), upload_(std::move(upload)), post_(true) {
        headers_ = curl_slist_append(nullptr, ("Content-Type: " + OneLine(contentType)).c_str());
        // No "Expect: 100-continue" round trip before the body.
        if (headers_) {
            if (curl_slist* more = curl_slist_append(headers_, "Expect:")) headers_ = more;
        }
    }
    ~Transfer() override { curl_slist_free_all(headers_); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool IsDone() const override { return done_; }
    bool Succeeded() const override { return done_ && error_.empty(); }
    std::string Error() const override { return error_; }
    std::string Body() const override { return body_; }
    long Status() const override { return status_; }

    CURLcode Configure(CURL* easy, const std::string& url);
    void Complete(CURLcode result, long status);
    void Fail(std::string error);

private:
    static size_t OnData(char* data, size_t size, size_t count, void* self);
    std::string ErrorFor(CURLcode result) const;

    std::size_t bodyLimit_;
    std::string upload_;
    bool post_ = false;
    curl_slist* headers_ = nullptr;
    std::string body_;
    bool tooLarge_ = false;
    bool done_ = false;
    long status_ = 0;
    std::string error_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

CURLcode CurlHttpClient::Transfer::Configure(CURL* easy, const std::string& url) {
    const auto limit = static_cast<curl_off_t>(bodyLimit_);
    CURLcode result = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (result == CURLE_OK) result = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorBuffer_);
    set(CURLOPT_URL, url.c_str());
    // Certificates and host names are checked (curl's defaults, left alone). A
    // redirect may move to https, never to another kind of URL (file:, ftp:...).
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    set(CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    // Refuses a reply that announces its length up front; OnData catches the rest.
    set(CURLOPT_MAXFILESIZE_LARGE, limit);
    set(CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    set(CURLOPT_WRITEDATA, this);
    // The game has other threads; curl must not touch signal handlers.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_USERAGENT, "Emberkeep");
    if (post_) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload_.size()));
        set(CURLOPT_POSTFIELDS, upload_.data());
        if (headers_) set(CURLOPT_HTTPHEADER, headers_);
        // A redirect after a POST may not turn it into a GET that drops the body.
        set(CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    }
#if LIBCURL_VERSION_NUM >= 0x075700
    // Removing a transfer whose name lookup is still running would otherwise wait
    // for the resolver thread, and quitting the game must not wait on DNS.
    set(CURLOPT_QUICK_EXIT, 1L);
#endif
    return result;
}

size_t CurlHttpClient::Transfer::OnData(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    if (bytes > transfer->bodyLimit_ - transfer->body_.size()) {
        transfer->tooLarge_ = true;
        return 0;  // anything but `bytes` stops the transfer
    }
    transfer->body_.append(data, bytes);
    return bytes;
}

std::string CurlHttpClient::Transfer::ErrorFor(CURLcode result) const {
    if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
        return "reply too large (over " + std::to_string(bodyLimit_) + " bytes)";
    }
    if (result != CURLE_OK) return OneLine(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result));
    if (status_ >= 400) return "HTTP " + std::to_string(status_);
    return {};
}

void CurlHttpClient::Transfer::Complete(CURLcode result, long status) {
    status_ = status;
    error_ = ErrorFor(result);
    // A broken or oversized reply is never handed on half-read; an HTTP error
    // keeps its body, which often says what went wrong.
    if (result != CURLE_OK) body_.clear();
    done_ = true;
}

void CurlHttpClient::Transfer::Fail(std::string error) {
    error_ = std::move(error);
    body_.clear();
    done_ = true;
}

CurlHttpClient::CurlHttpClient(std::size_t bodyLimit) : bodyLimit_(bodyLimit) {
    InitCurlOnce();
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [easy, transfer] : transfers_) {
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        transfer->Fail("cancelled");
    }
    transfers_.clear();
    curl_multi_cleanup(multi_);
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url) {
    return Start(std::make_shared<Transfer>(bodyLimit_), url);
}

std::shared_ptr<HttpRequest> CurlHttpClient::Post(const std::string& url, const std::string& body,
                                                  const std::string& contentType) {
    return Start(std::make_shared<Transfer>(bodyLimit_, body, contentType), url);
}

std::shared_ptr<HttpRequest> CurlHttpClient::Start(std::shared_ptr<Transfer> transfer, const std::string& url) {
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        transfer->Fail("HTTP is not available");
        return transfer;
    }
    if (CURLcode result = transfer->Configure(easy, url); result != CURLE_OK) {
        curl_easy_cleanup(easy);
        transfer->Fail(curl_easy_strerror(result));
        return transfer;
    }
    if (CURLMcode result = curl_multi_add_handle(multi_, easy); result != CURLM_OK) {
        curl_easy_cleanup(easy);
        transfer->Fail(curl_multi_strerror(result));
        return transfer;
    }
    transfers_.emplace(easy, transfer);
    return transfer;
}

void CurlHttpClient::Poll() {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
    }
}

bool CurlHttpClient::Await(std::chrono::milliseconds most) {
    if (transfers_.empty()) return false;
    int ready = 0;
    if (curl_multi_poll(multi_, nullptr, 0, static_cast<int>(most.count()), &ready) != CURLM_OK) return false;
    return ready > 0;
}

void CurlHttpClient::Finish(CURL* easy, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    auto it = transfers_.find(easy);
    if (it != transfers_.end()) it->second->Complete(result, status);
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    if (it != transfers_.end()) transfers_.erase(it);
}
