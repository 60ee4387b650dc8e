#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "TempDir.h"

// A throwaway PostgreSQL cluster: initdb into a temporary folder, postgres on
// a free loopback port with its socket in that folder. When the tests run as
// root (CI does) both run as the "postgres" user, or "nobody", since they
// refuse to run as root.
class PostgresInstance {
public:
    // The cluster this test process shares, started on first use. Null, with
    // the reason, when it cannot be started (binaries missing, initdb failed).
    static PostgresInstance* Shared(std::string* error);

    ~PostgresInstance();
    PostgresInstance(const PostgresInstance&) = delete;
    PostgresInstance& operator=(const PostgresInstance&) = delete;

    // A new empty database; its libpq conninfo.
    std::string CreateDatabase(std::string* error);
    std::string Conninfo(const std::string& database) const;
    // Stops the server and starts it again on the same port, as an operator
    // restarting the database would; connections open before are gone.
    bool Restart(std::string* error);

private:
    PostgresInstance() = default;
    bool Start(std::string* error);
    bool InitCluster(const std::string& binDir, std::string* error);
    bool WaitUntilReady(std::string* error);
    bool LaunchServer(std::string* error);
    void StopServer();

    std::string binDir_;

    TempDir dir_;
    ChildProcess server_;
    std::uint16_t port_ = 0;
    std::optional<uid_t> uid_;
    std::optional<gid_t> gid_;
    int databases_ = 0;
};
