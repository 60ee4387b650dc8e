/*
 * Runs a small HTTP server on one background thread, which notes the request targets it can read
 * and answers them through the handler. The constructor opens the listening socket before it
 * starts the thread, so the port is known and clients can connect as soon as it returns. Run
 * accepts one connection at a time and gives it to Serve, which reads the target, records it,
 * waits while replies are held and then sends the answer. The test and the server thread share the
 * target list and the held flag under one mutex. The atomic stop flag is checked between short
 * waits, so the destructor can join the thread.
 */
#include "RecordsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {
// Waits are cut into pieces of 20 ms so that the loops look at the stop flag often.
constexpr int kPollMs = 20;
constexpr std::size_t kMaxRequestBytes = 16 * 1024;

int ListenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("test server: no socket");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; getsockname below reads back which one it gave.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("test server: cannot listen on loopback");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// False means a timeout or an error; callers simply go round their loop again.
bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

void SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take just a part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return instead of a SIGPIPE that would end the test
        // program.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}
}  // namespace

RecordsTestServer::RecordsTestServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] { Run(); });
}

RecordsTestServer::~RecordsTestServer() {
    // The flag is set first, then Release wakes a thread waiting in WaitWhileHeld. The listener is
    // closed after the join because Run uses it until then.
    stopping_ = true;
    Release();
    thread_.join();
    ::close(listener_);
}

std::string RecordsTestServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> RecordsTestServer::Targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

void RecordsTestServer::Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

void RecordsTestServer::Release() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    released_.notify_all();
}

int RecordsTestServer::UnusedPort() {
    int port = 0;
    int fd = ListenOnLoopback(port);
    ::close(fd);  // nothing listens there any more: connecting is refused
    return port;
}

void RecordsTestServer::Run() {
    while (!stopping_) {
        if (!Readable(listener_, kPollMs)) continue;
        int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        Serve(connection);
        ::close(connection);
    }
}

bool RecordsTestServer::ReadTarget(int connection, std::string& target) {
    std::string request;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (request.find("\r\n\r\n") == std::string::npos) {
        // Gives up on stop, after 5 seconds or once more than 16 KiB have come in without the
        // blank line that ends the headers.
        if (stopping_ || std::chrono::steady_clock::now() > deadline || request.size() > kMaxRequestBytes) return false;
        if (!Readable(connection, kPollMs)) continue;
        char buf[4096];
        ssize_t n = ::recv(connection, buf, sizeof buf, 0);
        if (n <= 0) return false;
        request.append(buf, static_cast<std::size_t>(n));
    }
    // "GET <target> HTTP/1.1"
    std::size_t first = request.find(' '), second = request.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) return false;
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so 6 characters are taken from
    // position 4.
    target = request.substr(first + 1, second - first - 1);
    return true;
}

void RecordsTestServer::WaitWhileHeld() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return !held_ || stopping_; });
}

void RecordsTestServer::Serve(int connection) {
    std::string target;
    if (!ReadTarget(connection, target)) return;
    {
        // Recorded before the wait, so a test can see a request that is still held.
        std::lock_guard lock(mutex_);
        targets_.push_back(target);
    }
    WaitWhileHeld();
    if (stopping_) return;
    // Asked after the wait and without the mutex, so a reply changed during the hold is the one
    // that is sent.
    Reply reply = handler_(target);
    SendAll(connection, "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: text/plain; charset=utf-8\r\n" +
                            "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                            reply.body);
}
