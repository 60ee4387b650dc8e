/*
 * Starts a program with fork and exec, reads its stdout line by line through a pipe, and signals
 * and reaps it. The state hangs on pid_: Start sets it, and it stays positive until Wait collects
 * the exit status and puts it back to -1. ReadLine gives lines only after a Start with
 * captureStdout, and keeps what it read past a line in pending_ for the next call.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

namespace {

// Only async-signal-safe calls here: the test process has other threads.
[[noreturn]] void ExecChild(const ChildProcess::Launch& launch, char* const* argv, int stdoutWrite) {
    if (!launch.outputFile.empty()) {
        const int out = ::open(launch.outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            ::dup2(out, STDERR_FILENO);
            if (stdoutWrite < 0) ::dup2(out, STDOUT_FILENO);
        }
    }
    if (stdoutWrite >= 0) ::dup2(stdoutWrite, STDOUT_FILENO);
    // Groups go before the user: once setuid has given up root, the process may no longer change
    // them. A failed change exits with 126 instead of running the program with the wrong rights.
    if (launch.gid && (::setgroups(0, nullptr) != 0 || ::setgid(*launch.gid) != 0)) _exit(126);
    if (launch.uid && ::setuid(*launch.uid) != 0) _exit(126);
    // After the user change, which would clear it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::execv(argv[0], argv);
    _exit(127);
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (Running()) {
        // Waiting after the kill reaps the child, so no zombie is left behind.
        Signal(SIGKILL);
        Wait(std::chrono::seconds(5));
    }
    if (stdoutFd_ >= 0) ::close(stdoutFd_);
}

bool ChildProcess::Start(const Launch& launch, std::string* error) {
    int pipeFds[2] = {-1, -1};
    if (launch.captureStdout && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // Built before the fork, because allocating memory is not async-signal-safe.
    std::vector<char*> argv;
    for (const auto& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (pid_ == 0) ExecChild(launch, argv.data(), pipeFds[1]);
    // The parent must drop its write end: read reports end of file only once no write end is open.
    if (launch.captureStdout) {
        ::close(pipeFds[1]);
        stdoutFd_ = pipeFds[0];
    }
    return true;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Buffered text is searched before the clock is checked, so a line already read is
        // returned even with a zero timeout.
        if (const auto newline = pending_.find('\n'); newline != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (stdoutFd_ < 0 || left.count() <= 0) return std::nullopt;
        pollfd poller{stdoutFd_, POLLIN, 0};
        if (::poll(&poller, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(stdoutFd_, buffer, sizeof buffer);
        if (n <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

void ChildProcess::Signal(int signal) const {
    // The guard matters: kill with pid -1 would signal every process this user may signal.
    if (pid_ > 0) ::kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // The pid may be reused once reaped, so it is forgotten at once.
            pid_ = -1;
            // Exit code 3 gives 3; death by SIGKILL gives -9.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

int ChildProcess::Run(const Launch& launch, std::chrono::milliseconds timeout) {
    ChildProcess child;
    std::string ignored;
    if (!child.Start(launch, &ignored)) return -1;
    // A timeout gives -1 as well, and the destructor of child then kills the program.
    return child.Wait(timeout).value_or(-1);
}
