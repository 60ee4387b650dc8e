// emberkeep-records: the shared records table that games reach with --records-url.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "RecordsServer.h"
#include "SystemdNotify.h"
#include "app/GameReplayPlayer.h"

namespace {

sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The hang-up an operator's log rotation sends: the access log is
    // stderr, which the service manager owns, so there is nothing to reopen.
    sigaddset(&signals, SIGHUP);
    return signals;
}

std::string DescribeStore(const records::ServerOptions& options) {
    // The conninfo may hold a password; it stays out of the log.
    return options.postgres.empty() ? "SQLite " + options.dbPath : std::string("PostgreSQL");
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = records::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "emberkeep-records: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.showHelp) {
        std::fputs(records::CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (parsed.showVersion) {
        std::printf("emberkeep-records %s\n", EMBERKEEP_VERSION);
        return 0;
    }
    const auto systemd = records::SystemdNotify::FromEnvironment();
    // Blocked before any worker thread exists, so only sigwait below sees them.
    const sigset_t stopSignals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const GameReplayPlayer player;
    records::ServerOptions options = parsed.options;
    options.player = &player;
    records::RecordsServer server(options);
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "emberkeep-records: cannot start: %s\n", error.c_str());
        return 1;
    }
    std::printf("emberkeep-records: listening on %s (%s)\n", server.BaseUrl().c_str(),
                DescribeStore(parsed.options).c_str());
    if (!options.webRoot.empty())
        std::printf("emberkeep-records: serving %s at %s/\n", options.webRoot.c_str(), server.BaseUrl().c_str());
    if (options.replay.queue == 0)
        std::printf("emberkeep-records: replays off (--replay-queue 0): POST /emberkeep/replay is refused\n");
    std::fflush(stdout);
    if (systemd.Enabled()) {
        std::string why;
        if (!systemd.Send("READY=1\nSTATUS=listening on " + server.BaseUrl(), &why))
            std::fprintf(stderr, "emberkeep-records: cannot tell systemd it is ready: %s\n", why.c_str());
    }

    int signal = 0;
    while (sigwait(&stopSignals, &signal) == 0 && signal == SIGHUP)
        std::fprintf(stderr, "emberkeep-records: SIGHUP ignored (the access log is stderr: nothing to reopen)\n");
    std::fprintf(stderr, "emberkeep-records: %s, finishing requests in flight\n",
                 signal == SIGINT ? "interrupted" : "terminated");
    if (systemd.Enabled()) systemd.Send("STOPPING=1");
    server.Stop();
    std::fprintf(stderr, "emberkeep-records: stopped\n");
    return 0;
}
