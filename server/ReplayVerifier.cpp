#include "ReplayVerifier.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace records {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The sanitizers reserve terabytes of address space up front: a limit on it
// would stop every replay of such a build before its first step.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif

constexpr int kResultFd = 3;

void Limit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft, hard};
    setrlimit(resource, &limit);
}

// The address space this process has mapped now, in bytes (0 if unknown).
// The child starts with all of it: the server's thread stacks and its
// threads' malloc arenas alone can be hundreds of megabytes.
std::uint64_t MappedBytes() {
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buffer[128] = {};
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) return 0;
    return std::strtoull(buffer, nullptr, 10) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// In the child, before anything of the game runs: the replay can reach
// nothing but its result pipe.
void SealChild(int resultFd, int nullFd, std::chrono::milliseconds cpuBudget, std::uint64_t addressSpace,
               pid_t server) {
    // Killed with the server, whatever kills the server (even SIGKILL,
    // which leaves the server no time to kill its children); a server gone
    // before this took hold is caught by the check after it.
    prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (getppid() != server) _exit(1);
    // A group of its own, so that the kill reaches whatever it might start.
    setpgid(0, 0);
    sigset_t all;
    sigemptyset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
    signal(SIGXFSZ, SIG_IGN);  // a write to a file fails instead
    dup2(nullFd, 0);
    dup2(nullFd, 1);
    dup2(nullFd, 2);
    dup2(resultFd, kResultFd);
    close_range(kResultFd + 1, ~0U, 0);
    // Whole seconds: what the budget asks, rounded up.
    const auto cpu = static_cast<rlim_t>(std::max<std::int64_t>(1, (cpuBudget.count() + 999) / 1000));
    Limit(RLIMIT_CPU, cpu, cpu + 1);
    if (kLimitAddressSpace) Limit(RLIMIT_AS, addressSpace, addressSpace);
    Limit(RLIMIT_FSIZE, 0, 0);
    // No new descriptor at all: no file, no socket.
    Limit(RLIMIT_NOFILE, kResultFd + 1, kResultFd + 1);
    Limit(RLIMIT_NPROC, 0, 0);
    // A server run by root would otherwise keep the right to raise these
    // limits again: the child gives up every capability for good.
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    syscall(SYS_capset, &header, none);
}

void WriteAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = write(fd, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void RunChild(const ReplayPlayer& player, const std::string& text) {
    std::string line;
    try {
        std::int64_t points = 0;
        std::string error;
        if (player.Play(text, &points, &error)) line = "ok " + std::to_string(points) + "\n";
        else line = "error " + error + "\n";
    } catch (const std::bad_alloc&) {
        line = "error the replay ran out of its memory\n";
    } catch (const std::exception& e) {
        line = std::string("error ") + e.what() + "\n";
    }
    WriteAll(kResultFd, line);
    _exit(0);
}

// Reads the child's one line until it closes the pipe or the deadline passes.
bool ReadResult(int fd, SteadyClock::time_point deadline, std::string* out) {
    char buffer[512];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return ready == 0 ? false : true;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        if (out->size() < 4096) out->append(buffer, static_cast<std::size_t>(n));
    }
}

// The child and its group (the group may not exist yet).
void Kill(pid_t child) {
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
}

ReplayOutcome Failed(std::string why) {
    ReplayOutcome outcome;
    outcome.error = std::move(why);
    return outcome;
}

ReplayOutcome NotNow(std::string why) {
    ReplayOutcome outcome = Failed(std::move(why));
    outcome.retry = true;
    return outcome;
}

ReplayOutcome FromLine(const std::string& line) {
    const std::string first = line.substr(0, line.find('\n'));
    if (first.rfind("ok ", 0) == 0) {
        ReplayOutcome outcome;
        errno = 0;
        char* end = nullptr;
        outcome.points = std::strtoll(first.c_str() + 3, &end, 10);
        outcome.ok = errno == 0 && end && *end == '\0' && outcome.points >= 0;
        if (!outcome.ok) return Failed("the replay gave no score");
        return outcome;
    }
    if (first.rfind("error ", 0) == 0) return Failed(first.substr(6));
    return Failed("the replay gave no result");
}

}  // namespace

std::optional<std::chrono::milliseconds> ReplayLimits::BudgetFor(double gameSeconds) const {
    const double micros = static_cast<double>(cpuPerGameSecond.count()) * std::max(0.0, gameSeconds);
    const double total = static_cast<double>(cpuBase.count()) + micros / 1000.0;
    if (!(total <= static_cast<double>(std::chrono::milliseconds(cpu).count()))) return std::nullopt;
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(total)));
}

double ReplayLimits::LongestGameSeconds() const {
    const auto left = std::chrono::milliseconds(cpu) - cpuBase;
    if (left.count() <= 0 || cpuPerGameSecond.count() <= 0) return 0;
    return static_cast<double>(left.count()) * 1000.0 / static_cast<double>(cpuPerGameSecond.count());
}

ReplayVerifier::ReplayVerifier(const ReplayPlayer& player, ReplayLimits limits)
    : player_(player), limits_(limits) {
    const unsigned count = limits_.workers == 0 ? 1 : limits_.workers;
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

ReplayVerifier::~ReplayVerifier() {
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        left.swap(queue_);
    }
    wake_.notify_all();
    {
        std::lock_guard lock(mutex_);
        for (int child : running_) Kill(child);
    }
    for (Job& job : left) job.done(NotNow("the records server is stopping"));
    for (std::thread& worker : workers_) worker.join();
}

ReplayVerifier::Admission ReplayVerifier::Enqueue(std::string text, std::string client, std::chrono::milliseconds budget,
                                               Done done) {
    {
        std::lock_guard lock(mutex_);
        if (closing_ || queue_.size() >= limits_.queue) return Admission::QueueFull;
        std::size_t& mine = perClient_[client];
        if (limits_.perClient > 0 && mine >= limits_.perClient) return Admission::ClientFull;
        ++mine;
        queue_.push_back({std::move(text), std::move(client), budget, std::move(done)});
    }
    wake_.notify_one();
    return Admission::Queued;
}

std::size_t ReplayVerifier::Playing() const {
    std::lock_guard lock(mutex_);
    return running_.size();
}

std::size_t ReplayVerifier::Queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void ReplayVerifier::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        ReplayOutcome outcome = Play(job);
        {
            // The client may send its next one as soon as it has this answer.
            std::lock_guard lock(mutex_);
            if (const auto found = perClient_.find(job.client); found != perClient_.end() && --found->second == 0)
                perClient_.erase(found);
        }
        job.done(std::move(outcome));
    }
}

ReplayOutcome ReplayVerifier::Play(const Job& job) {
    ReplayOutcome outcome = PlayInChild(job.text, [this](int child, bool started) {
        std::lock_guard lock(mutex_);
        if (!started) {
            running_.erase(std::remove(running_.begin(), running_.end(), child), running_.end());
        } else if (closing_) {
            Kill(child);
        } else {
            running_.push_back(child);
        }
    }, job.budget);
    std::lock_guard lock(mutex_);
    // Killed by the stop, not by its own limits.
    if (closing_ && !outcome.ok) return NotNow("the records server is stopping");
    return outcome;
}

ReplayOutcome ReplayVerifier::PlayInChild(const std::string& text, const std::function<void(int, bool)>& track,
                                          std::optional<std::chrono::milliseconds> budget) const {
    const std::chrono::milliseconds cpu = budget ? *budget : std::chrono::milliseconds(limits_.cpu);
    const std::chrono::milliseconds wall = budget ? limits_.wallFactor * *budget : std::chrono::milliseconds(limits_.wall);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return NotNow(std::string("cannot start a replay: ") + std::strerror(errno));
    const int nullFd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nullFd < 0) {
        const int openError = errno;
        close(pipeFds[0]);
        close(pipeFds[1]);
        return NotNow(std::string("cannot start a replay: ") + std::strerror(openError));
    }
    const std::uint64_t addressSpace = MappedBytes() + limits_.memoryBytes;
    const auto deadline = SteadyClock::now() + wall;
    const pid_t server = getpid();
    const pid_t child = fork();
    if (child == 0) {
        SealChild(pipeFds[1], nullFd, cpu, addressSpace, server);
        RunChild(player_, text);
    }
    const int forkError = errno;
    close(pipeFds[1]);
    close(nullFd);
    if (child < 0) {
        close(pipeFds[0]);
        return NotNow(std::string("cannot start a replay: ") + std::strerror(forkError));
    }
    if (track) track(child, true);
    std::string line;
    const bool finished = ReadResult(pipeFds[0], deadline, &line);
    close(pipeFds[0]);
    if (!finished) Kill(child);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    kill(-child, SIGKILL);  // whatever it left behind in its group
    if (track) track(child, false);
    if (!finished) return Failed("the replay ran past its time limit");
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU || sig == SIGKILL) return Failed("the replay ran past its processor-time limit");
        return Failed("the replay stopped on signal " + std::to_string(sig));
    }
    if (line.empty() && WIFEXITED(status))
        return Failed("the replay gave no result (exit status " + std::to_string(WEXITSTATUS(status)) + ")");
    return FromLine(line);
}

}  // namespace records
