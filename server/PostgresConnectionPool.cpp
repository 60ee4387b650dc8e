/*
 * Hands out libpq connections up to a fixed number and opens them only on demand. The count of
 * open connections covers idle, borrowed and still connecting ones, and a borrower waits when it
 * reaches the limit and none is idle. What is borrowed goes back through Release or Drop, which
 * free a waiter. The count, the idle list and the closed flag are touched only under the mutex.
 */
#include "PostgresConnectionPool.h"

#include <libpq-fe.h>

#include <algorithm>

namespace records {
PostgresConnectionPool::PostgresConnectionPool(std::string conninfo, unsigned size)
    : conninfo_(std::move(conninfo)), size_(std::max(1u, size)) {}

PostgresConnectionPool::~PostgresConnectionPool() { Close(); }

pg_conn* PostgresConnectionPool::Acquire(std::string* error) {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return closed_ || !idle_.empty() || open_ < size_; });
    if (closed_) {
        if (error) *error = "the PostgreSQL store is closed";
        return nullptr;
    }
    if (!idle_.empty()) {
        pg_conn* connection = idle_.back();
        idle_.pop_back();
        return connection;
    }
    // The slot is claimed before unlocking, so others cannot exceed the limit while this thread
    // connects without blocking the pool. A failed connect returns the slot and wakes a waiter.
    ++open_;
    lock.unlock();
    pg_conn* connection = Connect(error);
    if (!connection) {
        lock.lock();
        --open_;
        released_.notify_one();
    }
    return connection;
}

void PostgresConnectionPool::Release(pg_conn* connection) {
    std::lock_guard lock(mutex_);
    if (closed_ || PQstatus(connection) != CONNECTION_OK) {
        PQfinish(connection);
        --open_;
    } else {
        idle_.push_back(connection);
    }
    released_.notify_one();
}

void PostgresConnectionPool::Drop(pg_conn* connection) {
    PQfinish(connection);
    std::lock_guard lock(mutex_);
    --open_;
    released_.notify_one();
}

// With 4 open and 3 idle, the count falls to 1, so three waiters may connect; hence notify_all.
void PostgresConnectionPool::DiscardIdle() {
    std::lock_guard lock(mutex_);
    for (pg_conn* connection : idle_) PQfinish(connection);
    open_ -= static_cast<unsigned>(idle_.size());
    idle_.clear();
    released_.notify_all();
}

void PostgresConnectionPool::Close() {
    {
        // The flag is set first, so waiters woken by DiscardIdle see a closed pool instead of
        // connecting.
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    DiscardIdle();
}

std::string PostgresConnectionPool::LastError(pg_conn* connection) {
    const char* message = connection ? PQerrorMessage(connection) : nullptr;
    std::string text = message && *message ? message : "unknown error";
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

pg_conn* PostgresConnectionPool::Connect(std::string* error) {
    // Our defaults come first; anything the operator's conninfo names wins.
    // The timeouts bound how long a hung database or a dead link can hold an
    // HTTP request: a statement gets 5 s, unacknowledged data 10 s.
    const char* keywords[] = {"connect_timeout", "tcp_user_timeout", "options", "application_name",
                              "dbname", nullptr};
    const char* values[] = {"5", "10000", "-c statement_timeout=5000", "emberkeep-records",
                            conninfo_.c_str(), nullptr};
    // The final 1 makes libpq expand dbname as a connection string, whose settings override the
    // keywords before it.
    pg_conn* connection = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(connection) == CONNECTION_OK && PQsetClientEncoding(connection, "UTF8") == 0)
        return connection;
    if (error) *error = "cannot connect to PostgreSQL: " + LastError(connection);
    PQfinish(connection);
    return nullptr;
}

}  // namespace records
