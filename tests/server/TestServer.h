#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "RecordsServer.h"
#include "StoredRecords.h"
#include "TempDir.h"
#include "TestHttpClient.h"

enum class Backend { Sqlite, Postgres };

std::string BackendName(Backend backend);
void PrintTo(Backend backend, std::ostream* out);

// A RecordsServer on a loopback port with a fresh, empty table: a SQLite file
// in a temporary folder, or a new database on the shared test PostgreSQL.
class TestServer {
public:
    explicit TestServer(Backend backend = Backend::Sqlite);
    ~TestServer();

    // Adjust before Start(). The access log is off unless a test turns it on.
    records::ServerOptions& Options() { return options_; }
    bool Start(std::string* error);
    void Stop();
    records::RecordsServer& Server() { return *server_; }

    std::string Base() const;  // "http://127.0.0.1:PORT", https when serving TLS
    void TrustCertificate(const std::string& pemFile);
    std::string Url(const std::string& pathAndQuery) const { return Base() + pathAndQuery; }
    HttpReply Submit(const std::string& name, const std::string& points);
    HttpReply Submit(const std::string& name, std::int64_t points) { return Submit(name, std::to_string(points)); }
    HttpReply Query(const std::string& rawQuery);  // GET consultar.php?rawQuery

    // The table as the database holds it. Fails the calling test on error.
    StoredRecords::Rows Stored();
    const std::string& DatabasePath() const { return options_.dbPath; }

private:
    Backend backend_;
    TempDir dir_;
    records::ServerOptions options_;
    std::unique_ptr<records::RecordsServer> server_;
    TestHttpClient client_;
};
