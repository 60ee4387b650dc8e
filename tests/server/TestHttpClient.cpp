/*
 * Turns one blocking libcurl transfer into an HttpReply that a test can inspect. Send configures
 * the handle, and while curl_easy_perform runs, the two callbacks fill the reply's body and
 * headers; status and content type are read from the handle afterwards. The constructor and Escape
 * both run the global setup first, so either may be the first use of curl. Requests of one client
 * share its handle, so a client must not be used by two threads at once.
 */
#include "TestHttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace {

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::string Trimmed(std::string value) {
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.erase(0, 1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
    return value;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// libcurl calls this once for each complete header line, status line included. Returning anything
// but the full byte count would abort the transfer.
std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* out) {
    auto* reply = static_cast<HttpReply*>(out);
    const std::string line(data, size * count);
    const auto colon = line.find(':');
    if (line.rfind("HTTP/", 0) == 0) reply->headers.clear();  // a new answer (after a 100 Continue)
    if (colon == std::string::npos) return size * count;
    const std::string name = Lower(line.substr(0, colon));
    const std::string value = Trimmed(line.substr(colon + 1));
    reply->headers.emplace_back(name, value);
    if (name == "retry-after") reply->retryAfter = value;
    return size * count;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::vector<std::string> HttpReply::Fields() const {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const auto end = body.find('_', start);
        // "Ana_5" gives "Ana" and "5", and an empty body gives one empty field. At the last field
        // end is npos, and npos - start is still large enough for substr to take the rest.
        fields.push_back(body.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

TestHttpClient::TestHttpClient() {
    InitCurlOnce();
    curl_ = curl_easy_init();
}

TestHttpClient::~TestHttpClient() { curl_easy_cleanup(curl_); }

HttpReply TestHttpClient::Get(const std::string& url) { return Send("GET", url); }

std::string HttpReply::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (key == Lower(name)) return value;
    return {};
}

HttpReply TestHttpClient::Send(const std::string& method, const std::string& url, const std::string& body,
                               const std::vector<std::string>& headers) {
    HttpReply reply;
    // Drops the options of the previous request, such as its method or body, but keeps the live
    // connection for reuse.
    curl_easy_reset(curl_);
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, timeoutMs_);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &ReadHeader);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &reply);
    curl_slist* sent = nullptr;
    for (const std::string& header : headers) sent = curl_slist_append(sent, header.c_str());
    if (sent) curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, sent);
    if (!caFile_.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile_.c_str());
    if (method == "HEAD") {
        // Naming HEAD through CURLOPT_CUSTOMREQUEST would leave curl waiting for a body that does
        // not come.
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || !body.empty()) {
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (!body.empty()) {
        // curl keeps only the pointer, so body must outlive the transfer. This option alone would
        // turn the request into a POST; the custom method set above keeps the caller's.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    const CURLcode code = curl_easy_perform(curl_);
    // The handle refers to this list during the transfer, so it can be freed only now.
    curl_slist_free_all(sent);
    if (code != CURLE_OK) {
        reply.error = curl_easy_strerror(code);
        return reply;
    }
    reply.transferred = true;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
    char* type = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_TYPE, &type);
    // The string belongs to the handle, so it is copied; it is null when the answer had no
    // Content-Type.
    if (type) reply.contentType = type;
    return reply;
}

std::string TestHttpClient::Escape(const std::string& raw) {
    InitCurlOnce();
    char* escaped = curl_easy_escape(nullptr, raw.data(), static_cast<int>(raw.size()));
    std::string result = escaped ? escaped : "";
    curl_free(escaped);
    return result;
}

std::string TestHttpClient::SubmitUrl(const std::string& base, const std::string& name, const std::string& points) {
    return base + "/emberkeep/consultar.php?nombre=" + Escape(name) + "&puntos=" + points;
}
