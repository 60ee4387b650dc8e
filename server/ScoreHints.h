#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace records {

// Each committed name's best score, in memory, as a hint: most submissions
// under load are new names or new bests, and a hint tells them apart without
// reading the file. A name is kept as a 32-bit tag of its hash, 8 bytes a
// name, so two names may share a hint (it then holds the higher of their
// scores). A hint is never trusted to refuse a write: one at least as high as
// a submission is checked against the file, and a submission hinted lower
// goes to the writer, whose write keeps the higher score either way.
// Safe to call from several threads at once.
class ScoreHints {
public:
    // Names hinted at most (some 64 MB); past it, later names go unhinted.
    static constexpr std::size_t kMaxNames = std::size_t(1) << 22;

    explicit ScoreHints(std::size_t maxNames = kMaxNames) : maxNames_(maxNames) {}
    ScoreHints(const ScoreHints&) = delete;
    ScoreHints& operator=(const ScoreHints&) = delete;

    // The best hinted for name; nothing when no name of its tag was kept.
    std::optional<std::int64_t> Find(std::string_view name) const;
    // name's best is now at least points.
    void Raise(std::string_view name, std::int64_t points);
    // Whether every name in the table has its hint, so that a name without
    // one is new: set once the whole table was read in, cleared for good by
    // a name that did not fit.
    bool Complete() const { return complete_.load(std::memory_order_acquire); }
    void MarkComplete() { complete_.store(!full_.load(), std::memory_order_release); }

    std::size_t Names() const { return names_.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t kShards = 64;
    static constexpr std::size_t kFirstSlots = 64;

    // Open addressing, linear probing; a slot is tag << 32 | points, 0 empty.
    struct Shard {
        mutable std::mutex mutex;
        std::vector<std::uint64_t> slots;
        std::size_t used = 0;
    };

    // Where a tag's slot is, or the empty slot it would take.
    static std::size_t Probe(const std::vector<std::uint64_t>& slots, std::uint32_t tag);
    static void Grow(Shard& shard);

    std::size_t maxNames_;
    std::array<Shard, kShards> shards_;
    std::atomic<std::size_t> names_{0};
    std::atomic<bool> full_{false};
    std::atomic<bool> complete_{false};
};

}  // namespace records
