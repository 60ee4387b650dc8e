#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program run by a test: the server executable or PostgreSQL. Killed on
// destruction if still running; also told to stop should the test die, so no
// server outlives a crashed test run.
class ChildProcess {
public:
    struct Launch {
        std::vector<std::string> argv;
        std::optional<uid_t> uid;  // run as this user (the test may be root)
        std::optional<gid_t> gid;
        bool captureStdout = false;
        std::string outputFile;  // stdout (unless captured) and stderr go here; empty: inherit
    };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const Launch& launch, std::string* error);
    pid_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0; }

    // One line of the captured stdout, waiting at most `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    void Signal(int signal) const;
    // The exit code, or -signal when killed; nothing if it did not end in time.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

    // Runs a program to completion and gives its exit code (-1 if it could not start).
    static int Run(const Launch& launch, std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    std::string pending_;
};
