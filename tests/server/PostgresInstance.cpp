/*
 * Runs initdb and postgres as child processes and hands out databases on the resulting cluster.
 * The first call to Shared goes through Start, which finds the binaries, picks a user when running
 * as root, creates the cluster, chooses a port and launches the server. LaunchServer returns true
 * only once the server accepts connections, so CreateDatabase can connect at once. Restart repeats
 * just the stop and launch steps and relies on the folder, port and user that Start left in the
 * members.
 */
#include "PostgresInstance.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Debian puts the server binaries outside PATH, one folder per major version.
std::string FindBinDir() {
    if (const char* forced = std::getenv("EK_POSTGRES_BIN")) return forced;
    if (fs::exists("/usr/lib/postgresql/15/bin/initdb")) return "/usr/lib/postgresql/15/bin";
    std::error_code ignored;
    // With the error code overload a missing folder gives an empty loop instead of an exception,
    // and the caller then sees an empty path.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ignored)) {
        if (fs::exists(entry.path() / "bin" / "initdb")) return (entry.path() / "bin").string();
    }
    return {};
}

// Binding to port 0 makes the kernel choose a free port, which getsockname writes back into the
// same struct. The socket is closed again so that postgres can bind that port.
std::uint16_t FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string Tail(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 1500 ? all.substr(all.size() - 1500) : all;
}

}  // namespace

PostgresInstance* PostgresInstance::Shared(std::string* error) {
    static std::unique_ptr<PostgresInstance> shared;
    static std::string failure;
    // A failed start is remembered: later calls return null with the same reason instead of
    // running initdb again. The static pointer keeps ownership, so callers must not delete what
    // they get.
    if (!shared && failure.empty()) {
        std::unique_ptr<PostgresInstance> instance(new PostgresInstance);
        if (instance->Start(&failure)) shared = std::move(instance);
    }
    if (!shared && error) *error = failure;
    return shared.get();
}

// Stopping happens in the destructor body, before members such as dir_ are destroyed under a
// running server.
PostgresInstance::~PostgresInstance() { StopServer(); }

void PostgresInstance::StopServer() {
    // SIGINT is PostgreSQL's fast shutdown.
    server_.Signal(SIGINT);
    // Restart needs this wait, since the old process holds the port and the data folder's lock
    // file until it exits.
    server_.Wait(std::chrono::seconds(10));
}

bool PostgresInstance::Restart(std::string* error) {
    StopServer();
    return LaunchServer(error);
}

bool PostgresInstance::Start(std::string* error) {
    binDir_ = FindBinDir();
    if (binDir_.empty()) {
        *error = "PostgreSQL server binaries not found (looked for /usr/lib/postgresql/*/bin/initdb); "
                 "install the Debian package postgresql";
        return false;
    }
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam("postgres");
        if (!user) user = ::getpwnam("nobody");
        if (!user) {
            *error = "running as root and neither a postgres nor a nobody user exists";
            return false;
        }
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
        // initdb runs as the other user and has to create the data folder in here, so the handover
        // must come before InitCluster.
        if (::chown(dir_.Path().c_str(), *uid_, *gid_) != 0) {
            *error = "cannot hand " + dir_.Path() + " to the PostgreSQL user";
            return false;
        }
    }
    if (!InitCluster(binDir_, error)) return false;
    port_ = FreeLoopbackPort();
    return LaunchServer(error);
}

bool PostgresInstance::LaunchServer(std::string* error) {
    ChildProcess::Launch launch;
    // Turning off fsync and full page writes trades crash durability for speed, which a temporary
    // cluster can afford. A regular shutdown still writes everything out, so data survives
    // Restart.
    launch.argv = {binDir_ + "/postgres", "-D", dir_.File("data"), "-k", dir_.Path(),
                   "-p", std::to_string(port_), "-c", "listen_addresses=127.0.0.1",
                   "-c", "fsync=off", "-c", "full_page_writes=off", "-c", "max_connections=200"};
    launch.uid = uid_;
    launch.gid = gid_;
    launch.outputFile = dir_.File("postgres.log");
    if (!server_.Start(launch, error)) return false;
    return WaitUntilReady(error);
}

bool PostgresInstance::InitCluster(const std::string& binDir, std::string* error) {
    ChildProcess::Launch launch;
    // The superuser name and trust authentication match Conninfo, which connects as postgres
    // without a password.
    launch.argv = {binDir + "/initdb", "-D", dir_.File("data"), "-U", "postgres", "--auth=trust",
                   "-E", "UTF8", "--no-locale", "--no-sync"};
    launch.uid = uid_;
    launch.gid = gid_;
    launch.outputFile = dir_.File("initdb.log");
    const int status = ChildProcess::Run(launch, std::chrono::seconds(60));
    if (status == 0) return true;
    *error = "initdb failed (exit " + std::to_string(status) + "): " + Tail(dir_.File("initdb.log"));
    return false;
}

bool PostgresInstance::WaitUntilReady(std::string* error) {
    const std::string conninfo = Conninfo("postgres") + " connect_timeout=1";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (PQping(conninfo.c_str()) == PQPING_OK) return true;
        // A zero wait only polls, so a server that dies at startup is reported right away with its
        // log instead of after 20 seconds.
        if (server_.Wait(std::chrono::milliseconds(0))) break;  // postgres exited
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    *error = "postgres did not come up on port " + std::to_string(port_) + ": " +
             Tail(dir_.File("postgres.log"));
    return false;
}

std::string PostgresInstance::Conninfo(const std::string& database) const {
    return "host=127.0.0.1 port=" + std::to_string(port_) + " user=postgres dbname=" + database;
}

std::string PostgresInstance::CreateDatabase(std::string* error) {
    // The counter goes up even if creation fails, so no name is tried twice on this cluster. The
    // name is built from a fixed prefix and a number, and so needs no quoting in the SQL.
    const std::string name = "records_" + std::to_string(++databases_);
    PGconn* admin = PQconnectdb(Conninfo("postgres").c_str());
    PGresult* result = PQexec(admin, ("CREATE DATABASE " + name).c_str());
    // A failed connection ends up here too, because libpq then gives no successful result. The
    // message has to be copied before PQfinish frees the connection that holds it.
    const bool created = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!created && error) *error = "CREATE DATABASE failed: " + std::string(PQerrorMessage(admin));
    PQclear(result);
    PQfinish(admin);
    return created ? Conninfo(name) : std::string();
}
