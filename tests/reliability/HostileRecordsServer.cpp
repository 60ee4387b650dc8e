/*
 * Plays a misbehaving HTTP server on loopback. One thread accepts connections and gives each a
 * thread of its own, which reads a request head, copies the manner and table current at that
 * moment, and sends the matching reply. The mutex guards manner and table, which the test may
 * change between requests; the counters and the stop flag are atomic. The waiting loops look at
 * stopping_ between short polls, which is how the destructor gets the threads to finish before it
 * joins them.
 */
#include "HostileRecordsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <stdexcept>

namespace {

// How long one poll or sleep lasts before its loop looks at stopping_ again.
constexpr int kSliceMs = 10;

// A negative length leaves Content-Length out, so the client can only tell the end of the body by
// the connection closing.
std::string Head(int status, const std::string& reason, long length) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    if (length >= 0) head += "Content-Length: " + std::to_string(length) + "\r\n";
    return head + "Content-Type: text/plain\r\nConnection: close\r\n\r\n";
}

std::string Whole(int status, const std::string& reason, const std::string& body) {
    return Head(status, reason, static_cast<long>(body.size())) + body;
}

}  // namespace

HostileRecordsServer::HostileRecordsServer(Manner manner) : manner_(manner) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero from the initialiser, so bind picks a free one; getsockname below
    // reads back which.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0)
        throw std::runtime_error("cannot listen on loopback");
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, since the thread uses listener_ at once.
    acceptor_ = std::thread([this] { Accept(); });
}

HostileRecordsServer::~HostileRecordsServer() {
    stopping_ = true;
    acceptor_.join();
    // The acceptor is gone: nobody adds to the list any more.
    for (std::thread& t : connections_) t.join();
    // Closed only after the join, because the acceptor polls this descriptor until it ends.
    close(listener_);
}

// A connection that has already copied its manner in Serve keeps it; a later request sees the new
// one.
void HostileRecordsServer::Answer(Manner manner, std::string table) {
    std::lock_guard lock(mutex_);
    manner_ = manner;
    table_ = std::move(table);
}

std::string HostileRecordsServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string HostileRecordsServer::BinaryBody() {
    // The fixed seed makes the bytes repeatable. The body has 256 + 3000 + 40 = 3296 bytes, and
    // the 40 inserted underscores make sure that it splits into fields.
    std::mt19937 random(11);
    std::string body;
    for (int i = 0; i < 256; ++i) body += static_cast<char>(i);
    for (int i = 0; i < 3000; ++i) body += static_cast<char>(random() % 256);
    for (int i = 0; i < 40; ++i) body.insert(random() % body.size(), 1, '_');
    return body;
}

// Sleeps in short slices; false once the server stops.
bool HostileRecordsServer::Pause(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (stopping_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    }
    return !stopping_;
}

void HostileRecordsServer::Accept() {
    pollfd entry{listener_, POLLIN, 0};
    while (!stopping_) {
        // Polling with a timeout instead of blocking in accept lets the loop notice stopping_ when
        // no client comes.
        if (poll(&entry, 1, kSliceMs) <= 0) continue;
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // Only this thread touches connections_ until the destructor has joined it, so the list
        // needs no lock.
        connections_.emplace_back([this, connection] {
            Serve(connection);
            close(connection);
        });
    }
}

bool HostileRecordsServer::ReadRequest(int connection) {
    std::string request;
    pollfd entry{connection, POLLIN, 0};
    // The blank line ends the request head, which may arrive in several pieces. A client that
    // leaves before it is not counted in requests_.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (stopping_) return false;
        if (poll(&entry, 1, kSliceMs) <= 0) continue;
        char buffer[4096];
        ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    ++requests_;
    return true;
}

// False once the client has gone (it may hang up on a reply it refuses).
bool HostileRecordsServer::Send(int connection, const std::string& bytes) {
    std::size_t sent = 0;
    pollfd entry{connection, POLLOUT, 0};
    while (sent < bytes.size()) {
        if (stopping_) return false;
        if (poll(&entry, 1, kSliceMs) <= 0) continue;
        // MSG_NOSIGNAL turns a write to a departed client into an error; otherwise SIGPIPE would
        // end the test process. A partial send is continued from sent.
        ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void HostileRecordsServer::WaitForClientToLeave(int connection) {
    pollfd entry{connection, POLLIN, 0};
    char buffer[256];
    while (!stopping_) {
        if (poll(&entry, 1, kSliceMs) <= 0) continue;
        // Bytes that still arrive are dropped. Zero or an error means the client has gone, and
        // only that counts as a hangup, not the server stopping.
        if (recv(connection, buffer, sizeof buffer, 0) <= 0) {
            ++hangups_;
            return;
        }
    }
}

// The 25 bytes of kTable take about 1.5 s + 25 * 0.12 s = 4.5 s.
void HostileRecordsServer::SendSlowly(int connection, const std::string& table) {
    if (!Pause(1500) || !Send(connection, Head(200, "OK", static_cast<long>(table.size())))) return;
    for (char c : table)
        if (!Pause(120) || !Send(connection, std::string(1, c))) return;
}

void HostileRecordsServer::SendHuge(int connection, bool announced) {
    if (!Send(connection, Head(200, "OK", announced ? static_cast<long>(kHugeBytes) : -1))) return;
    std::string chunk;
    while (chunk.size() < 64 * 1024) chunk += "Ash_900_";
    // The 8-byte pattern fills a chunk to exactly 65536 bytes, and 160 chunks make kHugeBytes, so
    // the body matches the announced length.
    for (std::size_t sent = 0; sent < kHugeBytes; sent += chunk.size())
        if (!Send(connection, chunk)) return;
}

void HostileRecordsServer::Serve(int connection) {
    if (!ReadRequest(connection)) return;
    Manner manner;
    std::string table;
    {
        // Copied so that the lock is not held during a reply that may last seconds, which would
        // block Answer.
        std::lock_guard lock(mutex_);
        manner = manner_;
        table = table_;
    }
    switch (manner) {
        case Manner::Table: Send(connection, Whole(200, "OK", table)); break;
        case Manner::Slow: SendSlowly(connection, table); break;
        case Manner::Silent: WaitForClientToLeave(connection); break;
        case Manner::Huge: SendHuge(connection, true); break;
        case Manner::HugeUnannounced: SendHuge(connection, false); break;
        case Manner::Binary: Send(connection, Whole(200, "OK", BinaryBody())); break;
        case Manner::ThreeFields: Send(connection, Whole(200, "OK", "Ash_900_Ember")); break;
        case Manner::NonNumericPoints:
            Send(connection, Whole(200, "OK", "Ash_nine hundred_Ember_forty_Cinder_7"));
            break;
        case Manner::Http500: Send(connection, Whole(500, "Internal Server Error", "Ash_900")); break;
        // Ten body bytes follow the promise of 1000; then Serve returns and its thread closes the
        // connection.
        case Manner::ClosesMidReply: Send(connection, Head(200, "OK", 1000) + "Ash_900_Em"); break;
    }
}
