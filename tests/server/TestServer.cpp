/*
 * Runs a RecordsServer for one chosen backend and sends it requests through its own HTTP client.
 * The constructor fills in the options, and Start() adds a new PostgreSQL database where that
 * backend is chosen before it builds the server from them, so changes to the options must come
 * earlier. Requests need a started server for its address, while Stored() goes round it and reads
 * the database directly.
 */
#include "TestServer.h"

#include <gtest/gtest.h>

#include "PostgresInstance.h"

std::string BackendName(Backend backend) { return backend == Backend::Sqlite ? "Sqlite" : "Postgres"; }

void PrintTo(Backend backend, std::ostream* out) { *out << BackendName(backend); }

TestServer::TestServer(Backend backend) : backend_(backend) {
    // Port 0 lets the system pick a free port, so servers in parallel test runs do not collide.
    options_.listen = "127.0.0.1:0";
    options_.dbPath = dir_.File("records.db");
    options_.accessLog = false;
}

TestServer::~TestServer() { Stop(); }

bool TestServer::Start(std::string* error) {
    if (backend_ == Backend::Postgres) {
        PostgresInstance* postgres = PostgresInstance::Shared(error);
        if (!postgres) return false;
        options_.postgres = postgres->CreateDatabase(error);
        if (options_.postgres.empty()) return false;
    }
    server_ = std::make_unique<records::RecordsServer>(options_);
    return server_->Start(error);
}

void TestServer::Stop() {
    // The pointer is still null if Start() was not called or could not get a database.
    if (server_) server_->Stop();
}

std::string TestServer::Base() const { return server_->BaseUrl(); }

void TestServer::TrustCertificate(const std::string& pemFile) { client_.TrustCertificate(pemFile); }

HttpReply TestServer::Submit(const std::string& name, const std::string& points) {
    return client_.Get(TestHttpClient::SubmitUrl(Base(), name, points));
}

HttpReply TestServer::Query(const std::string& rawQuery) {
    return client_.Get(Url("/emberkeep/consultar.php?" + rawQuery));
}

StoredRecords::Rows TestServer::Stored() {
    std::string error;
    const auto rows = backend_ == Backend::Sqlite ? StoredRecords::FromSqlite(options_.dbPath, &error)
                                                  : StoredRecords::FromPostgres(options_.postgres, &error);
    // A failed read marks the test as failed but lets it go on, with an empty list for the rows.
    EXPECT_TRUE(rows.has_value()) << error;
    return rows.value_or(StoredRecords::Rows{});
}
