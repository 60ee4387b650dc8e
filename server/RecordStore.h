#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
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
    // Releases the database; later calls fail.
    virtual void Close() = 0;
};

}  // namespace records
