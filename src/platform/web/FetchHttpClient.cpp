/*
 * Runs HTTP requests through the browser's fetch and hands the results over when polled. Start
 * launches the fetch and keeps the request in pending_ under the id the script returns. The
 * promise later leaves its answer in Module.ekFetch.done under that same id, where Poll finds it,
 * copies it into the Request and drops the entry. The caller shares the Request, so the result
 * outlives that entry. Once started, a request changes state only in Poll or in the destructor.
 */
#include "platform/web/FetchHttpClient.h"

#include <cstdlib>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The answers wait in a table of the page's, by request number, until Poll
// takes them. A dead server ends in an error: 15 s to answer at all, as the
// desktop's connect time-out, and 30 s without a byte of the reply; a reply
// too large is cut off while it streams.
EM_JS(int, ek_fetch_start,
      (const char* method, const char* url, const char* body, int bodyLength, const char* type, int limit), {
    const table = Module.ekFetch || (Module.ekFetch = {next: 1, done: {}, live: {}});
    const id = table.next++;
    const init = {method: UTF8ToString(method), cache: "no-store", credentials: "same-origin", headers: {}};
    if (init.method === "POST") {
        // slice copies the body out of the heap, so the caller's string need only live until this
        // call returns, not until the browser has sent it.
        init.body = HEAPU8.slice(body, body + bodyLength);
        init.headers["Content-Type"] = UTF8ToString(type);
    }
    const abort = new AbortController();
    init.signal = abort.signal;
    let why = "no answer in 15 s";
    let timer = setTimeout(() => abort.abort(), 15000);
    // A reply that stops coming for 30 s is taken as gone, as on the desktop.
    const stalled = () => {
        clearTimeout(timer);
        timer = setTimeout(() => { why = "the reply stopped for 30 s"; abort.abort(); }, 30000);
    };
    table.live[id] = true;
    const finish = (answer) => {
        clearTimeout(timer);
        if (table.live[id]) table.done[id] = answer;
    };
    fetch(UTF8ToString(url), init).then(async (reply) => {
        stalled();
        const parts = [];
        let size = 0;
        if (reply.body && reply.body.getReader) {
            // Reading piece by piece lets an oversized reply be stopped midway. With a limit of
            // 262144, pieces of 200000 and 100000 bytes stop at the second one, as size is then
            // 300000; a reply of exactly the limit passes.
            const reader = reply.body.getReader();
            for (;;) {
                const {done, value} = await reader.read();
                if (done) break;
                stalled();
                size += value.length;
                if (size > limit) {
                    reader.cancel();
                    finish({status: reply.status, error: "reply too large (over " + limit + " bytes)"});
                    return;
                }
                parts.push(value);
            }
        } else {
            // Without a stream the whole reply is in memory before its size can be checked, and
            // the single stalled() call above gives it 30 s in all.
            const all = new Uint8Array(await reply.arrayBuffer());
            size = all.length;
            if (size > limit) {
                finish({status: reply.status, error: "reply too large (over " + limit + " bytes)"});
                return;
            }
            parts.push(all);
        }
        const bytes = new Uint8Array(size);
        let at = 0;
        for (const p of parts) { bytes.set(p, at); at += p.length; }
        finish({status: reply.status, bytes: bytes});
    }).catch((e) => finish({status: 0, error: abort.signal.aborted ? why : String(e && e.message ? e.message : e)}));
    return id;
});

// 0 while waiting; else 1 with the status, the body (malloc'd) and its
// length, or the error text (malloc'd) in place of the body, length -1.
EM_JS(int, ek_fetch_take, (int id, int* status, char** data, int* length), {
    const table = Module.ekFetch;
    const answer = table && table.done[id];
    if (!answer) return 0;
    delete table.done[id];
    delete table.live[id];
    HEAP32[status >> 2] = answer.status;
    if (answer.error !== undefined) {
        // The extra byte is for the terminating zero, which stringToUTF8 counts within the size it
        // is given.
        const n = lengthBytesUTF8(answer.error) + 1;
        const at = _malloc(n);
        stringToUTF8(answer.error, at, n);
        HEAP32[data >> 2] = at;
        HEAP32[length >> 2] = -1;
        return 1;
    }
    const at = _malloc(answer.bytes.length + 1);
    HEAPU8.set(answer.bytes, at);
    HEAP32[data >> 2] = at;
    HEAP32[length >> 2] = answer.bytes.length;
    return 1;
});

// Removing the live mark makes a later finish() drop its answer, and removing the done entry drops
// one that has already come. The fetch itself is not aborted.
EM_JS(void, ek_fetch_forget, (int id), {
    const table = Module.ekFetch;
    if (table) { delete table.live[id]; delete table.done[id]; }
});
#else
// Other builds have no browser: every request fails at once.
static int ek_fetch_start(const char*, const char*, const char*, int, const char*, int) { return 0; }
// As the start above returns 0, pending_ stays empty and neither this nor the next one is called;
// they let Poll and the destructor compile unchanged.
static int ek_fetch_take(int, int*, char**, int*) { return 0; }
static void ek_fetch_forget(int) {}
#endif

// Holds the result of one request. Complete and Fail are the two ways to end it, and both set
// done_ last, after status, error and body are in place.
class FetchHttpClient::Request : public HttpRequest {
public:
    bool IsDone() const override { return done_; }
    // error_ is also empty while the request is still waiting, so done_ has to be tested as well.
    bool Succeeded() const override { return done_ && error_.empty(); }
    std::string Error() const override { return error_; }
    std::string Body() const override { return body_; }
    long Status() const override { return status_; }

    // A status of 400 or more is a failure that keeps its body: a 404 gives the error "HTTP 404"
    // and still offers the page the server sent.
    void Complete(long status, std::string body) {
        status_ = status;
        if (status >= 400) error_ = "HTTP " + std::to_string(status);
        body_ = std::move(body);
        done_ = true;
    }
    // The status may be a good one here: a reply cut off for its size can fail with status 200.
    // The body is emptied, so no partial text is left.
    void Fail(long status, std::string error) {
        status_ = status;
        error_ = std::move(error);
        body_.clear();
        done_ = true;
    }

private:
    bool done_ = false;
    // Stays 0 until an answer is taken, and also when no reply came at all.
    long status_ = 0;
    std::string error_;
    std::string body_;
};

FetchHttpClient::FetchHttpClient(std::size_t bodyLimit) : bodyLimit_(bodyLimit) {}

FetchHttpClient::~FetchHttpClient() {
    // Callers may still hold these requests. Failing them gives each a final state, where
    // otherwise a caller waiting on IsDone would wait for ever.
    for (auto& [id, request] : pending_) {
        ek_fetch_forget(id);
        request->Fail(0, "cancelled");
    }
}

std::shared_ptr<HttpRequest> FetchHttpClient::Get(const std::string& url) { return Start("GET", url, {}, {}); }

std::shared_ptr<HttpRequest> FetchHttpClient::Post(const std::string& url, const std::string& body,
                                                   const std::string& contentType) {
    return Start("POST", url, body, contentType);
}

std::shared_ptr<HttpRequest> FetchHttpClient::Start(const std::string& method, const std::string& url,
                                                    const std::string& body, const std::string& contentType) {
    auto request = std::make_shared<Request>();
    // The body goes with its length, so it may contain zero bytes; the method, address and type
    // are read up to their terminating zero.
    const int id = ek_fetch_start(method.c_str(), url.c_str(), body.data(), static_cast<int>(body.size()),
                                  contentType.c_str(), static_cast<int>(bodyLimit_));
    // The page's table counts ids from 1, so 0 can only mean that nothing was started. Such a
    // request is done at once and never enters pending_.
    if (id <= 0) {
        request->Fail(0, "HTTP is not available");
        return request;
    }
    pending_.emplace(id, request);
    return request;
}

void FetchHttpClient::Poll() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        int status = 0, length = 0;
        char* data = nullptr;
        // A successful take also removes the answer from the page's table, so each answer is
        // delivered once and data then belongs to this loop.
        if (!ek_fetch_take(it->first, &status, &data, &length)) {
            ++it;
            continue;
        }
        // Only a negative length marks an error. An empty reply has length 0 and completes with an
        // empty body.
        if (length < 0)
            it->second->Fail(status, data ? data : "fetch failed");
        else
            it->second->Complete(status, std::string(data, static_cast<std::size_t>(length)));
        // The script allocated this with the module's own malloc, and both branches above have
        // copied the text by now.
        std::free(data);
        // erase returns the next entry, so the iterator is advanced by hand only where the request
        // keeps waiting.
        it = pending_.erase(it);
    }
}
