#pragma once
#include <string>
#include <utility>
#include <vector>

typedef void CURL;

struct HttpReply {
    bool transferred = false;  // false: no HTTP answer at all (refused, reset, timed out)
    long status = 0;
    std::string body;
    std::string contentType;
    std::string retryAfter;
    // Every header of the answer, names in lower case.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string error;  // curl's reason when !transferred

    std::vector<std::string> Fields() const;  // body split at every "_"
    std::string Header(const std::string& name) const;  // the first of that name, or ""
};

// A real HTTP client over loopback (libcurl easy interface). One instance
// keeps its connection alive between requests, as the game's client does.
class TestHttpClient {
public:
    TestHttpClient();
    ~TestHttpClient();
    TestHttpClient(const TestHttpClient&) = delete;
    TestHttpClient& operator=(const TestHttpClient&) = delete;

    // Trust this PEM certificate for https:// URLs.
    void TrustCertificate(const std::string& pemFile) { caFile_ = pemFile; }
    void SetTimeoutMs(long ms) { timeoutMs_ = ms; }

    HttpReply Get(const std::string& url);
    // Any method, with an optional body.
    HttpReply Send(const std::string& method, const std::string& url, const std::string& body = "",
                   const std::vector<std::string>& headers = {});

    // Percent-encodes raw bytes for a query value.
    static std::string Escape(const std::string& raw);
    // base + "/emberkeep/consultar.php?nombre=" + Escape(name) + "&puntos=" + points
    static std::string SubmitUrl(const std::string& base, const std::string& name, const std::string& points);

private:
    CURL* curl_;
    std::string caFile_;
    long timeoutMs_ = 5000;
};
