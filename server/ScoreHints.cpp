#include "ScoreHints.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace records {
namespace {

struct Key {
    std::size_t shard;
    std::uint32_t tag;
};

Key KeyOf(std::string_view name, std::size_t shards) {
    const std::uint64_t hash = std::hash<std::string_view>{}(name);
    // The tag is the hash's high half (never 0, which marks an empty slot);
    // the shard comes from bits the tag does not use.
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    return {static_cast<std::size_t>(hash >> 16) % shards, tag != 0 ? tag : 1u};
}

std::uint32_t TagOf(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }

std::int64_t PointsOf(std::uint64_t slot) { return static_cast<std::int64_t>(slot & 0xFFFFFFFFu); }

// Scores past 32 bits are hinted as the largest that fits: a lower hint only
// sends a submission to the writer.
std::uint64_t SlotOf(std::uint32_t tag, std::int64_t points) {
    const auto kept = std::clamp<std::int64_t>(points, 0, std::numeric_limits<std::uint32_t>::max());
    return static_cast<std::uint64_t>(tag) << 32 | static_cast<std::uint64_t>(kept);
}

}  // namespace

std::size_t ScoreHints::Probe(const std::vector<std::uint64_t>& slots, std::uint32_t tag) {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = tag & mask;
    while (slots[at] != 0 && TagOf(slots[at]) != tag) at = (at + 1) & mask;
    return at;
}

void ScoreHints::Grow(Shard& shard) {
    std::vector<std::uint64_t> grown(std::max(kFirstSlots, shard.slots.size() * 2), 0);
    for (const std::uint64_t slot : shard.slots)
        if (slot != 0) grown[Probe(grown, TagOf(slot))] = slot;
    shard.slots.swap(grown);
}

std::optional<std::int64_t> ScoreHints::Find(std::string_view name) const {
    const Key key = KeyOf(name, kShards);
    const Shard& shard = shards_[key.shard];
    std::lock_guard lock(shard.mutex);
    if (shard.slots.empty()) return std::nullopt;
    const std::uint64_t slot = shard.slots[Probe(shard.slots, key.tag)];
    if (slot == 0) return std::nullopt;
    return PointsOf(slot);
}

void ScoreHints::Raise(std::string_view name, std::int64_t points) {
    const Key key = KeyOf(name, kShards);
    Shard& shard = shards_[key.shard];
    std::lock_guard lock(shard.mutex);
    if (!shard.slots.empty()) {
        std::uint64_t& slot = shard.slots[Probe(shard.slots, key.tag)];
        if (slot != 0) {
            slot = std::max(slot, SlotOf(key.tag, points));
            return;
        }
    }
    if (names_.load(std::memory_order_relaxed) >= maxNames_) {
        full_ = true;
        complete_.store(false, std::memory_order_release);
        return;
    }
    // At most seven slots in ten taken, so probes stay short.
    if ((shard.used + 1) * 10 > shard.slots.size() * 7) Grow(shard);
    shard.slots[Probe(shard.slots, key.tag)] = SlotOf(key.tag, points);
    ++shard.used;
    names_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace records
