#include "HttpDaemon.h"

#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <strings.h>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "ListenAddress.h"
#include "PendingReply.h"
#include "Utf8.h"

namespace records {
namespace {

using SteadyClock = std::chrono::steady_clock;

bool HasBody(MHD_Connection* connection) {
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    const char* encoding =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    if (encoding) return true;
    return length && std::string_view(length).find_first_not_of("0 \t") != std::string_view::npos;
}

// The Content-Length a request declares; 0 when it declares none, the
// largest value when it cannot be read.
std::uint64_t DeclaredLength(MHD_Connection* connection) {
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (!length) return 0;
    const std::string_view text(length);
    std::uint64_t value = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) return UINT64_MAX;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

struct HeaderCensus {
    unsigned contentLengths = 0;
    bool transferEncoding = false;
    bool host = false;
    bool spaceInName = false;
};

MHD_Result CountHeader(void* census, MHD_ValueKind, const char* key, const char*) {
    auto* c = static_cast<HeaderCensus*>(census);
    const std::string_view name = key ? key : "";
    if (name.find_first_of(" \t") != std::string_view::npos) c->spaceInName = true;
    auto is = [&](std::string_view header) {
        return name.size() == header.size() && strncasecmp(name.data(), header.data(), header.size()) == 0;
    };
    if (is(MHD_HTTP_HEADER_CONTENT_LENGTH)) ++c->contentLengths;
    if (is(MHD_HTTP_HEADER_TRANSFER_ENCODING)) c->transferEncoding = true;
    if (is(MHD_HTTP_HEADER_HOST)) c->host = true;
    return MHD_YES;
}

// Why a request's framing or headers cannot be trusted: two parsers (a proxy
// in front and this server) could read a different request out of it, and
// serve the one the proxy never saw. Empty when it can.
std::string FramingProblem(MHD_Connection* connection, const char* version) {
    HeaderCensus census;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &CountHeader, &census);
    if (census.spaceInName) return "a header name with white space before its colon";
    if (census.contentLengths > 1) return "Content-Length given more than once";
    if (census.contentLengths > 0 && census.transferEncoding) return "both Transfer-Encoding and Content-Length";
    if (version && std::string_view(version) == MHD_HTTP_VERSION_1_1 && !census.host) return "HTTP/1.1 without Host";
    return {};
}

ServerResponse BadFraming(const std::string& why) {
    ServerResponse response;
    response.status = 400;
    response.body = "bad request: " + why + "\n";
    response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    response.logDetail = why;
    response.closeConnection = true;
    return response;
}

// A refusal's text beyond this is cut: whatever a handler quotes of the
// request, an answer stays small.
constexpr std::size_t kRefusalBytes = 1024;

const char* DescribeEnd(MHD_RequestTerminationCode reason) {
    switch (reason) {
        case MHD_REQUEST_TERMINATED_COMPLETED_OK: return "";
        case MHD_REQUEST_TERMINATED_TIMEOUT_REACHED: return "timed out";
        case MHD_REQUEST_TERMINATED_DAEMON_SHUTDOWN: return "server stopping";
        case MHD_REQUEST_TERMINATED_CLIENT_ABORT: return "client went away";
        case MHD_REQUEST_TERMINATED_READ_ERROR: return "read error";
        default: return "connection error";
    }
}

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

ServerResponse InternalError() {
    ServerResponse response;
    response.status = 500;
    response.body = "internal error\n";
    response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    return response;
}

ServerResponse Stopping() {
    ServerResponse response;
    response.status = 503;
    response.body = "the server is stopping, try again later\n";
    response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    response.headers.emplace_back("Retry-After", "1");
    response.logDetail = "server stopping";
    return response;
}

// After the drain limit: how long the requests still waiting get for their
// 503 to go out, and for the library to take back the connections it was
// asked to wake (it must not be stopped while one is still suspended).
constexpr std::chrono::seconds kStragglerLimit{1};

// Connections open at once after which, once half of them have gone, the
// freed memory is given back to the system.
constexpr std::size_t kTrimAfterConnections = 1000;

void ReleaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
constexpr std::chrono::seconds kWakeLimit{2};

// How often the sweeper looks for room while every slot is taken.
constexpr std::chrono::milliseconds kFullLook{5};

// Clients the kernel has accepted for a listening socket that the server
// has not taken yet; 0 when it cannot tell.
std::size_t ListenQueue(int listenFd) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (listenFd < 0 || ::getsockopt(listenFd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
    // For a listening socket the kernel reports its queue here.
    return info.tcpi_unacked;
}

// Bytes the kernel has received on a connection, read or not; nonzero when
// it cannot tell, so that such a connection is never taken for silent.
std::uint64_t BytesReceived(int fd) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return 1;
    return info.tcpi_bytes_received;
}

}  // namespace

struct HttpDaemon::Exchange {
    std::string target;
    std::string method;
    ClientAddress client;
    SteadyClock::time_point started = SteadyClock::now();
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now();
    unsigned status = 0;
    std::string logName;
    std::string logDetail;
    std::optional<std::int64_t> logPoints;
    bool headersSeen = false;
    bool hasBody = false;
    bool keepsBody = false;
    std::string body;
    bool bodyTooLarge = false;
    std::optional<ClientAddress> forwardedFor;
    std::vector<std::pair<std::string, std::string>> headers;
    // Answered with this instead of the handler's answer.
    std::optional<ServerResponse> refusal;
    bool answered = false;  // the handler ran: counted in inFlight_ until completed
    bool queued = false;    // the answer is with the library
    std::shared_ptr<PendingReply> reply;
};

HttpDaemon::HttpDaemon(HttpDaemonConfig config, Handler handler, const AccessLog& log)
    : HttpDaemon(
          std::move(config),
          DeferringHandler([handler = std::move(handler)](const ServerRequest& request, Responder respond) {
              respond(handler(request));
          }),
          log) {}

HttpDaemon::HttpDaemon(HttpDaemonConfig config, DeferringHandler handler, const AccessLog& log)
    : config_(std::move(config)), handler_(std::move(handler)), log_(log) {}

HttpDaemon::~HttpDaemon() { Stop(std::chrono::milliseconds(0)); }

bool HttpDaemon::Start(std::string* error) {
    if (daemon_) return true;
    if (Tls() && !MHD_is_feature_supported(MHD_FEATURE_TLS)) {
        if (error) *error = "this libmicrohttpd was built without TLS";
        return false;
    }
    if (!OpenListenSocket(error)) return false;
    // The library gets its own descriptor for the socket: whether it closes
    // it on a failed start is its business, and ours is closed either way.
    const bool running = StartLibrary(error);
    if (running) backlogFd_ = listenFd_;
    else ::close(listenFd_);
    listenFd_ = -1;
    started_ = running;
    return running;
}

bool HttpDaemon::OpenListenSocket(std::string* error) {
    const auto listen = ListenAddress::Parse(config_.listen, error);
    sockaddr_storage address{};
    socklen_t length = 0;
    if (!listen || !listen->Resolve(&address, &length, error)) return false;
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (error) *error = SystemError("cannot open a socket");
        return false;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        if (error) *error = SystemError("cannot listen on " + config_.listen);
        ::close(fd);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    listenFd_ = fd;
    return true;
}

bool HttpDaemon::StartLibrary(std::string* error) {
    // poll(), not epoll: with a thread pool and epoll, libmicrohttpd 0.9.75's
    // quiesce can race a worker taking the listening socket out of its epoll
    // set and abort the process ("Failed to remove listen FD from epoll set")
    // at a stop under load. With poll a worker is told by its wake-up channel.
    unsigned flags = MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    MHD_OptionItem tls[] = {
        {MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(config_.privateKeyPem.c_str())},
        {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(config_.certificatePem.c_str())},
        {MHD_OPTION_END, 0, nullptr},
    };
    MHD_OptionItem none[] = {{MHD_OPTION_END, 0, nullptr}};
    if (Tls()) flags |= MHD_USE_TLS;
    // A pool of one is MHD's single internal thread.
    const unsigned poolSize = config_.threads > 1 ? config_.threads : 0;
    const int libraryFd = ::fcntl(listenFd_, F_DUPFD_CLOEXEC, 0);
    if (libraryFd < 0) {
        if (error) *error = SystemError("cannot start the HTTP server");
        return false;
    }
    daemon_ = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &HttpDaemon::OnRequest, this,
        MHD_OPTION_EXTERNAL_LOGGER, &HttpDaemon::OnLibraryMessage, this,
        MHD_OPTION_LISTEN_SOCKET, static_cast<MHD_socket>(libraryFd),
        MHD_OPTION_THREAD_POOL_SIZE, poolSize,
        MHD_OPTION_CONNECTION_LIMIT, config_.maxConnections,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, config_.perAddressConnections,
        MHD_OPTION_CONNECTION_TIMEOUT, config_.timeoutSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, config_.connectionMemoryBytes,
        MHD_OPTION_URI_LOG_CALLBACK, &HttpDaemon::OnRequestLine, this,
        MHD_OPTION_NOTIFY_COMPLETED, &HttpDaemon::OnCompleted, this,
        MHD_OPTION_NOTIFY_CONNECTION, &HttpDaemon::OnConnection, this,
        MHD_OPTION_ARRAY, Tls() ? tls : none,
        MHD_OPTION_END);
    if (daemon_) {
        {
            std::lock_guard lock(headersMutex_);
            sweeping_ = true;
        }
        headerSweeper_ = std::thread(&HttpDaemon::CloseLateHeaders, this);
        return true;
    }
    std::lock_guard lock(startMessageMutex_);
    if (error) {
        *error = "cannot start the HTTP server";
        if (!startMessage_.empty()) *error += ": " + startMessage_;
    }
    return false;
}

void HttpDaemon::Stop(std::chrono::milliseconds drainLimit) {
    if (!daemon_) return;
    // The quiesced socket must stay open until the workers are gone; when
    // quiescing fails the library closes it itself.
    const MHD_socket quiesced = MHD_quiesce_daemon(daemon_);
    draining_ = true;
    {
        std::unique_lock lock(inFlightMutex_);
        inFlightDone_.wait_for(lock, drainLimit, [&] { return inFlight_ == 0; });
    }
    AnswerWaitingWithStopping();
    {
        std::unique_lock lock(inFlightMutex_);
        inFlightDone_.wait_for(lock, kStragglerLimit, [&] { return inFlight_ == 0; });
        inFlightDone_.wait_for(lock, kWakeLimit, [&] { return waiting_.empty(); });
    }
    {
        std::lock_guard lock(headersMutex_);
        sweeping_ = false;
    }
    headersWake_.notify_all();
    if (headerSweeper_.joinable()) headerSweeper_.join();
    if (backlogFd_ >= 0) ::close(backlogFd_);
    backlogFd_ = -1;
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    if (quiesced != MHD_INVALID_SOCKET) ::close(quiesced);
    started_ = false;
    draining_ = false;
    std::lock_guard lock(inFlightMutex_);
    closing_ = false;
}

unsigned HttpDaemon::OpenConnections() const {
    if (!daemon_) return 0;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_CURRENT_CONNECTIONS);
    return info ? info->num_connections : 0;
}

void HttpDaemon::AnswerWaitingWithStopping() {
    std::lock_guard lock(inFlightMutex_);
    closing_ = true;
    // Those already answered keep their answer; Deliver only fills the rest.
    for (PendingReply* reply : waiting_) reply->Deliver(Stopping());
}

void* HttpDaemon::OnRequestLine(void*, const char* uri, MHD_Connection* connection) {
    auto* exchange = new Exchange;
    exchange->target = uri ? uri : "";
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    exchange->client = ClientAddress::FromSocketAddress(info ? info->client_addr : nullptr);
    return exchange;
}

MHD_Result HttpDaemon::OnRequest(void* self, MHD_Connection* connection, const char*,
                                 const char* method, const char* version, const char* uploadData,
                                 std::size_t* uploadSize, void** context) {
    auto* exchange = static_cast<Exchange*>(*context);
    if (!exchange) {
        // Never happens while the request-line callback is installed; kept so
        // a missing context cannot crash a worker.
        exchange = static_cast<Exchange*>(OnRequestLine(self, "", connection));
        *context = exchange;
    }
    auto* daemon = static_cast<HttpDaemon*>(self);
    if (exchange->answered) {
        // Whatever body follows the answer is dropped. Called again after a
        // suspension: the answer has come.
        *uploadSize = 0;
        return exchange->queued ? MHD_YES : daemon->Collect(connection, *exchange);
    }
    if (!exchange->headersSeen) {
        exchange->headersSeen = true;
        exchange->method = method ? method : "";
        daemon->HeadersArrived(connection);
        if (const std::string problem = FramingProblem(connection, version); !problem.empty()) {
            exchange->refusal = BadFraming(problem);
            return daemon->Answer(connection, *exchange, method);
        }
        if (exchange->client.IsLoopback()) {
            if (const char* real = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Real-IP"))
                exchange->forwardedFor = ClientAddress::FromText(real);
        }
        for (const std::string& name : daemon->config_.requestHeaders)
            if (const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name.c_str()))
                exchange->headers.emplace_back(name, value);
        exchange->hasBody = HasBody(connection);
        const std::string_view path = std::string_view(exchange->target).substr(0, exchange->target.find('?'));
        exchange->keepsBody = std::find(daemon->config_.bodyPaths.begin(), daemon->config_.bodyPaths.end(), path) !=
                              daemon->config_.bodyPaths.end();
        // A body declared longer than the page takes is refused at once.
        if (exchange->keepsBody && DeclaredLength(connection) > daemon->config_.maxBodyBytes)
            exchange->bodyTooLarge = true;
        if (exchange->hasBody && exchange->keepsBody && !exchange->bodyTooLarge) daemon->BodyBegins(connection);
        // A body is refused before it is read, which costs MHD the keep-alive;
        // everything else is answered on the next call, once the request is
        // complete, so the connection can serve the next request.
        if (!exchange->hasBody || (exchange->keepsBody && !exchange->bodyTooLarge)) return MHD_YES;
    }
    if (*uploadSize > 0) {
        exchange->hasBody = true;
        const bool fits = exchange->body.size() + *uploadSize <= daemon->config_.maxBodyBytes;
        if (!exchange->keepsBody || fits) {
            if (exchange->keepsBody) {
                exchange->body.append(uploadData, *uploadSize);
                daemon->BodyArrived(connection, *uploadSize);
            }
            *uploadSize = 0;
            return MHD_YES;
        }
        // A body without a declared length that grows past the limit: the
        // library cannot answer in the middle of a body, and reading it to
        // its end would let a client stream for ever, so the connection is
        // closed here.
        exchange->method = method ? method : "";
        exchange->logDetail = "a body past " + std::to_string(daemon->config_.maxBodyBytes) + " bytes";
        return MHD_NO;
    }
    return daemon->Answer(connection, *exchange, method);
}

MHD_Result HttpDaemon::Answer(MHD_Connection* connection, Exchange& exchange, const char* method) {
    if (exchange.keepsBody) BodyEnds(connection);
    exchange.answered = true;
    exchange.method = method ? method : "";
    exchange.reply = std::make_shared<PendingReply>(connection);
    bool closing;
    {
        std::lock_guard lock(inFlightMutex_);
        ++inFlight_;
        closing = closing_;
        if (!closing) waiting_.insert(exchange.reply.get());
    }
    // A keep-alive client asking again after the stop has swept the waiting
    // requests: a suspension now could outlive the library.
    if (closing) exchange.reply->Deliver(Stopping());
    else if (exchange.refusal) exchange.reply->Deliver(std::move(*exchange.refusal));
    else Dispatch(exchange);
    return Collect(connection, exchange);
}

void HttpDaemon::Dispatch(Exchange& exchange) {
    ServerRequest request;
    request.method = exchange.method;
    request.target = exchange.target;
    request.client = exchange.client;
    request.forwardedFor = exchange.forwardedFor;
    request.headers = std::move(exchange.headers);
    request.hasBody = exchange.hasBody && !exchange.keepsBody;
    request.body = std::move(exchange.body);
    request.bodyTooLarge = exchange.bodyTooLarge;
    try {
        handler_(request, [reply = exchange.reply](ServerResponse response) { reply->Deliver(std::move(response)); });
    } catch (const std::exception& e) {
        ServerResponse response = InternalError();
        response.logDetail = e.what();
        exchange.reply->Deliver(std::move(response));
    }
}

MHD_Result HttpDaemon::Collect(MHD_Connection* connection, Exchange& exchange) {
    const auto response = exchange.reply->TakeOrSuspend();
    if (!response) return MHD_YES;  // asleep until Deliver wakes it
    {
        std::lock_guard lock(inFlightMutex_);
        if (waiting_.erase(exchange.reply.get()) && waiting_.empty()) inFlightDone_.notify_all();
    }
    exchange.queued = true;
    exchange.status = response->status;
    exchange.logName = response->logName;
    exchange.logDetail = response->logDetail;
    exchange.logPoints = response->logPoints;
    return Queue(connection, *response);
}

MHD_Result HttpDaemon::Queue(MHD_Connection* connection, const ServerResponse& response) {
    std::string cut;
    const std::string* body = &response.body;
    if (response.status >= 400 && response.body.size() > kRefusalBytes) {
        cut = utf8::Cut(response.body, kRefusalBytes) + "\n";
        body = &cut;
    }
    MHD_Response* reply = nullptr;
    if (response.file) {
        // The library closes what it is given; the answer keeps its own.
        const int fd = ::fcntl(response.file->fd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return MHD_NO;
        reply = MHD_create_response_from_fd64(response.file->size, fd);
        if (!reply) ::close(fd);
    } else {
        reply = MHD_create_response_from_buffer(body->size(), const_cast<char*>(body->data()), MHD_RESPMEM_MUST_COPY);
    }
    if (!reply) return MHD_NO;
    for (const auto& [header, value] : response.headers)
        MHD_add_response_header(reply, header.c_str(), value.c_str());
    // While stopping, tell keep-alive clients not to send another request here.
    if (draining_ || response.closeConnection) MHD_add_response_header(reply, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, response.status, reply);
    MHD_destroy_response(reply);
    return queued;
}

void HttpDaemon::OnCompleted(void* self, MHD_Connection* connection, void** context,
                             MHD_RequestTerminationCode reason) {
    auto* exchange = static_cast<Exchange*>(*context);
    *context = nullptr;
    auto* daemon = static_cast<HttpDaemon*>(self);
    const char* cut = daemon->TakeCut(connection);
    // A keep-alive connection now owes the next request's headers.
    daemon->AwaitHeaders(connection);
    if (exchange) daemon->Finish(exchange, reason, cut);
}

void HttpDaemon::Finish(Exchange* exchange, MHD_RequestTerminationCode reason, const char* cut) {
    if (log_.Enabled()) {
        AccessLogEntry entry;
        entry.when = exchange->when;
        entry.points = exchange->logPoints;
        entry.client = exchange->client.Text();
        entry.method = exchange->method;
        entry.path = exchange->target.substr(0, exchange->target.find('?'));
        entry.status = exchange->status;
        entry.duration = std::chrono::duration_cast<std::chrono::microseconds>(
            SteadyClock::now() - exchange->started);
        entry.name = exchange->logName;
        entry.detail = exchange->logDetail;
        if (reason != MHD_REQUEST_TERMINATED_COMPLETED_OK) {
            if (!entry.detail.empty()) entry.detail += "; ";
            entry.detail += cut ? cut : DescribeEnd(reason);
        }
        log_.Write(entry);
    }
    if (exchange->reply) exchange->reply->Abandon();
    if (exchange->answered) {
        std::lock_guard lock(inFlightMutex_);
        waiting_.erase(exchange->reply.get());
        --inFlight_;
        inFlightDone_.notify_all();
    }
    delete exchange;
}

void HttpDaemon::OnConnection(void* self, MHD_Connection* connection, void**,
                              MHD_ConnectionNotificationCode code) {
    auto* daemon = static_cast<HttpDaemon*>(self);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        daemon->AwaitHeaders(connection);
        return;
    }
    std::lock_guard lock(daemon->headersMutex_);
    daemon->connections_.erase(connection);
}

void HttpDaemon::AwaitHeaders(MHD_Connection* connection) {
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (!info) return;
    std::lock_guard lock(headersMutex_);
    auto [at, added] = connections_.try_emplace(connection);
    AwaitedHeaders& awaited = at->second;
    const bool fresh = added;
    awaited = {};
    awaited.fd = info->connect_fd;
    awaited.due = SteadyClock::now() + config_.headerTimeout;
    awaited.fresh = fresh;
    // The last slot just went: the sweeper looks for room at once.
    if (added && connections_.size() >= config_.maxConnections) headersWake_.notify_all();
}

void HttpDaemon::BodyBegins(MHD_Connection* connection) {
    std::lock_guard lock(headersMutex_);
    if (const auto found = connections_.find(connection); found != connections_.end()) {
        found->second.inBody = true;
        found->second.bodyStart = SteadyClock::now();
        found->second.bodyBytes = 0;
    }
}

void HttpDaemon::BodyArrived(MHD_Connection* connection, std::size_t bytes) {
    std::lock_guard lock(headersMutex_);
    if (const auto found = connections_.find(connection); found != connections_.end())
        found->second.bodyBytes += bytes;
}

void HttpDaemon::BodyEnds(MHD_Connection* connection) {
    std::lock_guard lock(headersMutex_);
    if (const auto found = connections_.find(connection); found != connections_.end()) found->second.inBody = false;
}

void HttpDaemon::HeadersArrived(MHD_Connection* connection) {
    std::lock_guard lock(headersMutex_);
    if (const auto found = connections_.find(connection); found != connections_.end())
        found->second.awaiting = false;
}

const char* HttpDaemon::TakeCut(MHD_Connection* connection) {
    std::lock_guard lock(headersMutex_);
    const auto found = connections_.find(connection);
    if (found == connections_.end()) return nullptr;
    return std::exchange(found->second.cut, nullptr);
}

void HttpDaemon::CloseLateHeaders() {
    // A quarter of the limit between looks: a connection goes at most that
    // much after its time.
    const auto period = std::clamp<std::chrono::milliseconds>(config_.headerTimeout / 4, std::chrono::milliseconds(20),
                                                              std::chrono::milliseconds(1000));
    std::size_t peak = 0;
    std::unique_lock lock(headersMutex_);
    while (sweeping_) {
        // Every slot taken: new clients may be waiting in the queue, and
        // are let in within a few milliseconds.
        const bool full = connections_.size() >= config_.maxConnections;
        headersWake_.wait_for(lock, full ? kFullLook : period, [&] {
            return !sweeping_ || (!full && connections_.size() >= config_.maxConnections);
        });
        peak = std::max(peak, connections_.size());
        if (peak >= kTrimAfterConnections && connections_.size() < peak / 2) {
            // Thousands of connections came and went. Their buffers were freed
            // across the workers' malloc arenas, which keep the pages (10,000
            // held connections, five times over: 152 MB resident with 1.6 MB
            // in use; 16 MB once trimmed), so hand them back.
            peak = connections_.size();
            lock.unlock();
            ReleaseFreedMemory();
            lock.lock();
        }
        const auto now = SteadyClock::now();
        for (auto& [connection, awaited] : connections_) {
            if (awaited.cut) continue;
            if (awaited.inBody) {
                const auto took = now - awaited.bodyStart;
                const double seconds = std::chrono::duration<double>(took).count();
                const bool slow = took > config_.bodyTimeout ||
                                  (took > config_.bodyGrace &&
                                   static_cast<double>(awaited.bodyBytes) < seconds * static_cast<double>(config_.bodyMinRate));
                if (!slow) continue;
                ::shutdown(awaited.fd, SHUT_RDWR);
                awaited.inBody = false;
                awaited.cut = took > config_.bodyTimeout ? "body too slow (past its time)" : "body too slow (below its rate)";
                ++slowBodies_;
                continue;
            }
            if (!awaited.awaiting || awaited.due > now) continue;
            // The worker polling it sees the end of the stream and closes it.
            ::shutdown(awaited.fd, SHUT_RDWR);
            awaited.awaiting = false;
            awaited.cut = "headers too slow";
            ++lateHeaders_;
        }
        if (connections_.size() >= config_.maxConnections) MakeRoom();
    }
}

void HttpDaemon::MakeRoom() {
    const std::size_t waiting = ListenQueue(backlogFd_);
    if (waiting == 0) return;
    std::vector<std::pair<SteadyClock::time_point, AwaitedHeaders*>> silent;
    for (auto& [connection, awaited] : connections_) {
        if (!awaited.awaiting || awaited.cut) continue;
        // A keep-alive connection waiting for its next request has sent
        // nothing of it; a new one, nothing at all.
        if (awaited.fresh && BytesReceived(awaited.fd) != 0) continue;
        silent.emplace_back(awaited.due, &awaited);
    }
    const std::size_t closing = std::min(waiting, silent.size());
    std::partial_sort(silent.begin(), silent.begin() + static_cast<std::ptrdiff_t>(closing), silent.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < closing; ++i) {
        AwaitedHeaders& awaited = *silent[i].second;
        ::shutdown(awaited.fd, SHUT_RDWR);
        awaited.awaiting = false;
        awaited.cut = "made room for a new connection";
        ++roomMade_;
    }
}

void HttpDaemon::OnLibraryMessage(void* self, const char* format, va_list args) {
    auto* daemon = static_cast<HttpDaemon*>(self);
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    std::string message(buffer);
    while (!message.empty() && (message.back() == '\n' || message.back() == '.'))
        message.pop_back();
    if (!daemon->started_) {
        std::lock_guard lock(daemon->startMessageMutex_);
        daemon->startMessage_ = message;
    }
    daemon->log_.Notice("libmicrohttpd: " + message);
}

}  // namespace records
