#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

struct RankedEntry {
    std::string name;
    std::int64_t points = 0;

    bool operator==(const RankedEntry&) const = default;
};

// How a submission handed over for later ended: stored and ranked, or why not.
struct RankOutcome {
    bool stored = false;
    std::vector<RankedEntry> best;
    std::string error;
};
using RankCallback = std::function<void(RankOutcome)>;

// What a store counts of its own troubles, for the operator's figures.
struct StoreFigures {
    std::uint64_t lockTimeouts = 0;      // writes given up: another process held the lock
    std::uint64_t checkpointStalls = 0;  // checkpoints that moved nothing while the log held pages
};

// Where the table lives. One row per name holding that name's best score and
// the moment it was first reached, so equal scores keep their arrival order.
// Implementations are safe to call from several threads at once.
class RecordStore {
public:
    virtual ~RecordStore() = default;

    // Opens or creates the table. False with a one-line reason.
    virtual bool Open(std::string* error) = 0;
    // Records points for name unless the stored best is already as high; it
    // has committed when this returns true.
    virtual bool Submit(std::string_view name, std::int64_t points, std::string* error) = 0;
    // The best `limit` rows, best first, ties by who reached the score first.
    virtual bool Best(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) = 0;
    // Submit, then Best: what one request of the game does.
    virtual bool SubmitAndRank(std::string_view name, std::int64_t points, std::size_t limit,
                               std::vector<RankedEntry>* out, std::string* error) {
        return Submit(name, points, error) && Best(limit, out, error);
    }
    // SubmitAndRank without holding the caller's thread: done runs exactly
    // once, after the write has committed (or failed), possibly on another
    // thread and possibly before this returns. The default runs it right here.
    virtual void SubmitAndRankLater(std::string name, std::int64_t points, std::size_t limit,
                                    RankCallback done) {
        RankOutcome outcome;
        outcome.stored = SubmitAndRank(name, points, limit, &outcome.best, &outcome.error);
        done(std::move(outcome));
    }
    // Whether the table answers right now: one cheap read.
    virtual bool Check(std::string* error) {
        std::vector<RankedEntry> top;
        return Best(1, &top, error);
    }
    // Why the last write failed, while no write has succeeded since (a full
    // disk, a file turned read-only): reads may still answer meanwhile.
    virtual std::optional<std::string> WriteFailure() const { return std::nullopt; }
    // Bytes of the write-ahead log beside the table, for a store that keeps one.
    virtual std::optional<std::uint64_t> LogBytes() const { return std::nullopt; }
    virtual StoreFigures Figures() const { return {}; }
    // Releases the database; later calls fail.
    virtual void Close() = 0;
};

}  // namespace records
