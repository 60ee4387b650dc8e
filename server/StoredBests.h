#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// Every stored name's best score, in memory, as last committed: read in at
// open, raised by the writer after each commit. Most submissions under load
// either beat their name's best or leave it as it is, and this tells which
// without reading the file. About 40 bytes a name; past kMaxNames (or for a
// name no submission could carry) a name is not kept, and for a name not
// kept the file has to say. Safe to call from several threads at once.
class StoredBests {
public:
    static constexpr std::size_t kMaxNames = std::size_t(1) << 21;
    static constexpr std::size_t kMaxNameBytes = 255;

    explicit StoredBests(std::size_t maxNames = kMaxNames) : maxNames_(maxNames) {}
    StoredBests(const StoredBests&) = delete;
    StoredBests& operator=(const StoredBests&) = delete;

    // Whether name's stored best is at least points (false for a name not in
    // the table); nothing when that is not known here.
    std::optional<bool> StoredAtLeast(std::string_view name, std::int64_t points) const;
    // name's best is now at least points.
    void Raise(std::string_view name, std::int64_t points);
    // Called once every row of the table was raised: a name not kept is then
    // not in the table, unless a name had to be left out.
    void MarkComplete() { complete_.store(!leftOut_.load(), std::memory_order_release); }
    bool Complete() const { return complete_.load(std::memory_order_acquire); }

    std::size_t Names() const { return names_.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t kShards = 64;
    static constexpr std::size_t kFirstSlots = 64;

    // Open addressing with linear probing over slots that point into the
    // shard's names (each a length byte, then the bytes).
    struct Slot {
        std::uint32_t tag = 0;  // 0: empty
        std::uint32_t at = 0;   // where the name starts in `names`
        std::int32_t points = 0;
    };
    struct Shard {
        mutable std::mutex mutex;
        std::vector<Slot> slots;
        std::string names;
        std::size_t used = 0;
    };

    // The slot holding name, or the empty one where it would go.
    static std::size_t Probe(const Shard& shard, std::uint32_t tag, std::string_view name);
    static void Grow(Shard& shard);
    void LeaveOut();

    std::size_t maxNames_;
    std::array<Shard, kShards> shards_;
    std::atomic<std::size_t> names_{0};
    std::atomic<bool> leftOut_{false};
    std::atomic<bool> complete_{false};
};

}  // namespace records
