#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

struct pg_conn;

namespace records {

// A bounded set of libpq connections shared by the store's writer threads
// and its direct callers. A libpq connection serves one thread at a time, so
// each call borrows one.
class PostgresConnectionPool {
public:
    PostgresConnectionPool(std::string conninfo, unsigned size);
    ~PostgresConnectionPool();
    PostgresConnectionPool(const PostgresConnectionPool&) = delete;
    PostgresConnectionPool& operator=(const PostgresConnectionPool&) = delete;

    // An idle connection, a new one while fewer than `size` exist, or else the
    // next one released. Null with a one-line reason when connecting failed or
    // the pool is closed.
    pg_conn* Acquire(std::string* error);
    // Hands a connection back; a broken one is dropped so the next borrower
    // connects afresh (the server may have restarted).
    void Release(pg_conn* connection);
    // Hands a connection back to be closed: it was left in a state no other
    // borrower should inherit.
    void Drop(pg_conn* connection);
    // Drops every idle connection: after one went bad (a restarted database)
    // the others most likely have too, and each would fail one request.
    void DiscardIdle();
    // Drops every idle connection and refuses new borrowers; borrowed ones
    // are dropped on release.
    void Close();

    // The connection's last error as one line (libpq's run over several).
    static std::string LastError(pg_conn* connection);

private:
    pg_conn* Connect(std::string* error);

    std::string conninfo_;
    unsigned size_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<pg_conn*> idle_;
    unsigned open_ = 0;
    bool closed_ = false;
};

}  // namespace records
