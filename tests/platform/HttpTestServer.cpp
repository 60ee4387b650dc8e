#include "platform/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

// Bounds how long a poll can hide a change of stopping_, and so how long the destructor's join
// waits on an idle socket.
constexpr int kWaitSliceMs = 10;

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

int BoundPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

int BindLoopback() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel pick a free port, so test runs side by side do not collide. BoundPort
    // reads the choice back.
    sockaddr_in address = Loopback(0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot bind a loopback socket");
    }
    return fd;
}

const char* ReasonFor(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

HttpTestServer::HttpTestServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = BindLoopback();
    if (listen(listener_, 16) != 0) throw std::runtime_error("cannot listen on loopback");
    port_ = BoundPort(listener_);
    // Started last, because Run uses listener_ at once.
    thread_ = std::thread([this] { Run(); });
}

HttpTestServer::~HttpTestServer() {
    stopping_ = true;
    // Joined before the listener closes, so the thread never polls a descriptor that is closed or
    // already reused.
    thread_.join();
    close(listener_);
}

std::string HttpTestServer::Url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<std::string> HttpTestServer::Targets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_;
}

HttpTestServer::Reply HttpTestServer::Answer(int status, const std::string& body) {
    // Answer(404, "no") starts with "HTTP/1.1 404 Not Found" and carries Content-Length: 2,
    // counted in bytes.
    return {"HTTP/1.1 " + std::to_string(status) + " " + ReasonFor(status) + "\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
            false};
}

int HttpTestServer::UnusedPort() {
    int fd = BindLoopback();
    int port = BoundPort(fd);
    close(fd);  // bound but never listening: nothing accepts there now
    return port;
}

// Waits up to one slice for `events` on `fd`; false once the server stops.
bool HttpTestServer::Wait(int fd, short events) {
    pollfd entry{fd, events, 0};
    while (!stopping_) {
        // A timeout returns 0 and goes round again. An error or hang-up on the socket also counts
        // as ready, and the caller's recv or send then finds out.
        int ready = poll(&entry, 1, kWaitSliceMs);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
    return false;
}

void HttpTestServer::Run() {
    while (Wait(listener_, POLLIN)) {
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        Serve(connection);
        close(connection);
    }
}

void HttpTestServer::Serve(int connection) {
    std::string target;
    if (!ReadRequest(connection, &target)) return;
    {
        // The lock ends before the handler runs, so a handler may call Targets() without deadlock.
        // Recording first also means a client holding its reply finds its target listed.
        std::lock_guard<std::mutex> lock(mutex_);
        targets_.push_back(target);
    }
    Reply reply = handler_(target);
    if (reply.silent) {
        WaitWhileOpen(connection);
    } else {
        Send(connection, reply.bytes);
    }
}

bool HttpTestServer::ReadRequest(int connection, std::string* target) {
    std::string request;
    char buffer[4096];
    // The head may arrive in pieces, so the whole text so far is searched each time. A request
    // body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!Wait(connection, POLLIN)) return false;
        ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        request.append(buffer, static_cast<size_t>(got));
    }
    // "GET <target> HTTP/1.1"
    size_t start = request.find(' ') + 1;
    // For "GET /a HTTP/1.1", start is 4 and end is 6, which gives "/a".
    size_t end = request.find(' ', start);
    *target = request.substr(start, end - start);
    return true;
}

void HttpTestServer::Send(int connection, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size() && Wait(connection, POLLOUT)) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // test process. MSG_DONTWAIT makes a large reply go out in parts, with a look at stopping_
        // between them.
        ssize_t done = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (done < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (done <= 0) return;  // the client has gone, as it may when it refuses a reply
        sent += static_cast<size_t>(done);
    }
}

void HttpTestServer::WaitWhileOpen(int connection) {
    char buffer[256];
    while (Wait(connection, POLLIN)) {
        // What the client sends is thrown away; 0 means it closed its end.
        if (recv(connection, buffer, sizeof buffer, 0) <= 0) return;
    }
}
