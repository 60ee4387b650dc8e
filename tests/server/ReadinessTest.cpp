// The server as a Type=notify systemd service: it says it is ready only once
// it answers, and that it is stopping when a stop begins.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstring>

#include "ChildProcess.h"
#include "TempDir.h"
#include "TestHttpClient.h"

namespace {

using namespace std::chrono_literals;

#ifndef EK_RECORDS_SERVER_BIN
#define EK_RECORDS_SERVER_BIN ""
#endif

// The service manager's end: a datagram socket the server is pointed at.
class NotifySocket {
public:
    // A path, or "@name" for an abstract socket as systemd also hands out.
    explicit NotifySocket(const std::string& address) : address_(address) {
        // If the socket can't be made, fd_ stays negative, the bind below is skipped by the
        // short-circuit and Bound() reports false.
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        std::memcpy(at.sun_path, address.data(), address.size());
        // An abstract name starts with a NUL byte, which the written form shows as '@'; the length
        // still comes from the address, so the NUL is counted.
        if (address[0] == '@') at.sun_path[0] = '\0';
        // Only the bytes of the address count, with no terminator: in an abstract name every byte
        // up to the length matters, so passing the whole struct would bind a different name,
        // padded with NULs. "@ab" gives the offset of sun_path plus 3.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&at), length) == 0;
    }
    ~NotifySocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Bound() const { return bound_; }
    const std::string& Address() const { return address_; }

    // The next message, or nothing within the timeout.
    std::optional<std::string> Receive(std::chrono::milliseconds timeout) const {
        pollfd p{fd_, POLLIN, 0};
        // A timeout gives 0 and an error -1, and both read as no message. With 0 ms it only looks
        // at what is already queued.
        if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1) return std::nullopt;
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0) return std::nullopt;
        // One recv takes one whole datagram, so two messages never run together; the count sets
        // the length because the buffer isn't NUL-terminated.
        return std::string(buffer, static_cast<std::size_t>(n));
    }

private:
    std::string address_;
    int fd_ = -1;
    bool bound_ = false;
};

class Readiness : public ::testing::TestWithParam<bool> {
protected:
    // A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_STRNE(EK_RECORDS_SERVER_BIN, "") << "test_server was built without the server path"; }
    TempDir dir_;
};

TEST_P(Readiness, ReadyOnlyOnceItAnswersAndStoppingWhenAStopBegins) {
    const bool abstract = GetParam();
    // Abstract names live outside the file system, where no temporary directory separates them, so
    // the process id keeps concurrent runs apart.
    const std::string address =
        abstract ? "@emberkeep-notify-" + std::to_string(::getpid()) : dir_.File("notify");
    // Bound before the server starts, so that a message sent early waits in the socket.
    NotifySocket manager(address);
    ASSERT_TRUE(manager.Bound()) << address << ": " << std::strerror(errno);

    ChildProcess server;
    ChildProcess::Launch launch;
    // env sets the variable and then becomes the server by exec, so the process id stays the same
    // and the SIGTERM below reaches the server itself. Port 0 lets the kernel choose, which is why
    // the address has to be read from the status.
    launch.argv = {"/usr/bin/env", "NOTIFY_SOCKET=" + address, EK_RECORDS_SERVER_BIN,
                   "--listen",     "127.0.0.1:0",              "--db",
                   dir_.File("records.db")};
    launch.captureStdout = true;
    launch.outputFile = dir_.File("stderr.log");
    std::string error;
    ASSERT_TRUE(server.Start(launch, &error)) << error;

    const auto ready = manager.Receive(10s);
    ASSERT_TRUE(ready.has_value()) << "no message on NOTIFY_SOCKET";
    EXPECT_NE(ready->find("READY=1"), std::string::npos) << *ready;
    // The status names where it listens; by then the port answers.
    const auto at = ready->find("STATUS=listening on http://");
    ASSERT_NE(at, std::string::npos) << *ready;
    const std::string base = ready->substr(at + std::strlen("STATUS=listening on "));
    EXPECT_EQ(TestHttpClient().Get(base + "/healthz").status, 200);

    server.Signal(SIGTERM);
    const auto stopping = manager.Receive(10s);
    ASSERT_TRUE(stopping.has_value()) << "no STOPPING=1 after SIGTERM";
    EXPECT_EQ(*stopping, "STOPPING=1");
    EXPECT_EQ(server.Wait(10s), std::optional<int>(0));
    // The server has exited by now, so whatever it sent is already queued and no waiting is
    // needed.
    EXPECT_FALSE(manager.Receive(0ms).has_value()) << "more than READY and STOPPING";
}

INSTANTIATE_TEST_SUITE_P(PathAndAbstractSockets, Readiness, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Abstract" : "Path"; });

TEST(ReadinessStartedByHand, NoSocketNoMessageAndTheServerRunsAsBefore) {
    ASSERT_STRNE(EK_RECORDS_SERVER_BIN, "");
    TempDir dir;
    ChildProcess server;
    ChildProcess::Launch launch;
    // A socket systemd did not make: nothing reaches it, and the server starts all the same.
    launch.argv = {"/usr/bin/env", "NOTIFY_SOCKET=" + dir.File("gone"), EK_RECORDS_SERVER_BIN, "--listen",
                   "127.0.0.1:0", "--db", dir.File("records.db")};
    launch.captureStdout = true;
    launch.outputFile = dir.File("stderr.log");
    std::string error;
    ASSERT_TRUE(server.Start(launch, &error)) << error;
    // With no notification to wait for, this line on stdout shows that the server is up before it
    // is told to stop.
    const auto line = server.ReadLine(10s);
    ASSERT_TRUE(line.has_value());
    EXPECT_NE(line->find("listening on http://"), std::string::npos) << *line;
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(10s), std::optional<int>(0));
}

TEST(ServerVersion, PrintsItsNameAndVersionAndExitsZero) {
    ASSERT_STRNE(EK_RECORDS_SERVER_BIN, "");
    TempDir dir;
    ChildProcess server;
    ChildProcess::Launch launch;
    launch.argv = {EK_RECORDS_SERVER_BIN, "--version"};
    launch.captureStdout = true;
    launch.outputFile = dir.File("stderr.log");
    std::string error;
    ASSERT_TRUE(server.Start(launch, &error)) << error;
    const auto line = server.ReadLine(10s);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, std::string("emberkeep-records ") + EMBERKEEP_VERSION);
    // No signal is sent here: the process has to end by itself after printing.
    EXPECT_EQ(server.Wait(10s), std::optional<int>(0));
}

}  // namespace
