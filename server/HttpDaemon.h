#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <microhttpd.h>

#include "AccessLog.h"
#include "ServerExchange.h"

namespace records {

struct HttpDaemonConfig {
    std::string listen = "127.0.0.1:0";
    std::string certificatePem;  // both set: HTTPS
    std::string privateKeyPem;
    unsigned threads = 4;
    unsigned maxConnections = 512;
    unsigned perAddressConnections = 64;
    unsigned timeoutSeconds = 10;
    // A request's line and headers must have arrived this long after the
    // connection opened or its previous answer went out, however slowly
    // they trickle in (the idle timeout alone counts only silence).
    std::chrono::milliseconds headerTimeout{5000};
    // A body must have arrived whole this long after its headers, and,
    // once bodyGrace has passed, at bodyMinRate bytes a second on average:
    // a client trickling a byte every few seconds is never idle long
    // enough for the idle timeout.
    std::chrono::milliseconds bodyTimeout{30000};
    std::chrono::milliseconds bodyGrace{2000};
    std::size_t bodyMinRate = 4096;
    std::size_t connectionMemoryBytes = 16 * 1024;
    // Bodies are kept for these paths only, up to maxBodyBytes; any other
    // request's body is read and dropped.
    std::vector<std::string> bodyPaths;
    std::size_t maxBodyBytes = 0;
    // Request headers handed to the handler (by these names, as sent).
    std::vector<std::string> requestHeaders;
};

class PendingReply;

// libmicrohttpd behind a request -> response function. A fixed pool of worker
// threads polls every connection, so a client that sends or reads a byte a
// second holds one socket and a little memory, never a thread. A request
// whose answer is not ready when the handler returns (it waits on
// the database) has its connection suspended until the answer comes, so the
// worker goes on serving the others.
class HttpDaemon {
public:
    // Answers on the worker thread, before returning.
    using Handler = std::function<ServerResponse(const ServerRequest&)>;
    // Answers through the Responder, now or later, from any thread.
    using DeferringHandler = std::function<void(const ServerRequest&, Responder)>;

    HttpDaemon(HttpDaemonConfig config, Handler handler, const AccessLog& log);
    HttpDaemon(HttpDaemonConfig config, DeferringHandler handler, const AccessLog& log);
    ~HttpDaemon();
    HttpDaemon(const HttpDaemon&) = delete;
    HttpDaemon& operator=(const HttpDaemon&) = delete;

    bool Start(std::string* error);
    std::uint16_t Port() const { return port_; }
    bool Tls() const { return !config_.certificatePem.empty(); }

    // Stops accepting, lets requests already being answered finish (for at
    // most drainLimit), answers those still waiting with 503, then closes
    // every connection. Idempotent. An answer that comes after the stop is
    // dropped.
    void Stop(std::chrono::milliseconds drainLimit);

    // For tests that wait for the daemon to reach a point rather than sleep:
    // the connections it holds open now, and whether a Stop() is draining.
    unsigned OpenConnections() const;
    bool Draining() const { return draining_; }
    // Connections closed because their headers took too long.
    std::uint64_t LateHeaders() const { return lateHeaders_; }
    // Connections closed because their body came too slowly.
    std::uint64_t SlowBodies() const { return slowBodies_; }
    // Connections that had sent nothing, closed to make room for a new one
    // while every slot was taken.
    std::uint64_t RoomMade() const { return roomMade_; }

private:
    struct Exchange;

    static void* OnRequestLine(void* self, const char* uri, MHD_Connection* connection);
    static MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* url,
                                const char* method, const char* version, const char* uploadData,
                                std::size_t* uploadSize, void** context);
    static void OnCompleted(void* self, MHD_Connection* connection, void** context,
                            MHD_RequestTerminationCode reason);
    static void OnLibraryMessage(void* self, const char* format, va_list args);
    static void OnConnection(void* self, MHD_Connection* connection, void** socketContext,
                             MHD_ConnectionNotificationCode code);

    MHD_Result Answer(MHD_Connection* connection, Exchange& exchange, const char* method);
    void Dispatch(Exchange& exchange);
    MHD_Result Collect(MHD_Connection* connection, Exchange& exchange);
    MHD_Result Queue(MHD_Connection* connection, const ServerResponse& response);
    void AnswerWaitingWithStopping();
    void Finish(Exchange* exchange, MHD_RequestTerminationCode reason, const char* cut);
    bool OpenListenSocket(std::string* error);
    // Connections still owing their request line and headers, by when.
    void AwaitHeaders(MHD_Connection* connection);
    void HeadersArrived(MHD_Connection* connection);
    void BodyBegins(MHD_Connection* connection);
    void BodyArrived(MHD_Connection* connection, std::size_t bytes);
    void BodyEnds(MHD_Connection* connection);
    // Why we closed it, if we did (and forgets it); null otherwise.
    const char* TakeCut(MHD_Connection* connection);
    void CloseLateHeaders();
    // Every slot taken and clients waiting to be accepted: closes as many
    // of the connections that have sent nothing, oldest first. Called with
    // headersMutex_ held.
    void MakeRoom();
    bool StartLibrary(std::string* error);

    HttpDaemonConfig config_;
    DeferringHandler handler_;
    const AccessLog& log_;
    MHD_Daemon* daemon_ = nullptr;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> draining_{false};
    std::mutex inFlightMutex_;
    std::condition_variable inFlightDone_;
    unsigned inFlight_ = 0;
    // Answers not yet queued; on stop those still waiting get a 503, and no
    // new request waits once closing_ is set.
    std::unordered_set<PendingReply*> waiting_;
    bool closing_ = false;
    std::mutex startMessageMutex_;
    std::string startMessage_;  // the library's last complaint while starting
    std::atomic<bool> started_{false};

    struct AwaitedHeaders {
        int fd = -1;
        std::chrono::steady_clock::time_point due;
        bool awaiting = true;
        // No request has been answered on it yet: it is one that has sent
        // nothing while the kernel has received nothing on it.
        bool fresh = true;
        bool inBody = false;
        std::chrono::steady_clock::time_point bodyStart;
        std::size_t bodyBytes = 0;
        const char* cut = nullptr;  // why we closed it
    };
    // Kept from the library's "started" to its "closed" notice, which comes
    // before it closes the socket, so a socket here is still this connection's.
    std::mutex headersMutex_;
    std::condition_variable headersWake_;
    std::unordered_map<MHD_Connection*, AwaitedHeaders> connections_;
    bool sweeping_ = false;
    std::thread headerSweeper_;
    std::atomic<std::uint64_t> lateHeaders_{0};
    std::atomic<std::uint64_t> slowBodies_{0};
    std::atomic<std::uint64_t> roomMade_{0};
    // Our own descriptor of the listening socket, to see how many clients
    // wait in its queue.
    int backlogFd_ = -1;
};

}  // namespace records
