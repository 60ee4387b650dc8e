#include "StoredBests.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace records {
namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();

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

// Every score a submission can carry fits 32 bits exactly. One above is kept
// as the highest that fits: still at least any such submission, and a
// larger claim, told it beats it, goes to the writer, which keeps the
// higher either way. One at or below the lowest is not known.
std::int32_t Kept(std::int64_t points) { return static_cast<std::int32_t>(std::clamp(points, kLowest, kHighest)); }

}  // namespace

std::size_t StoredBests::Probe(const Shard& shard, std::uint32_t tag, std::string_view name) {
    const std::size_t mask = shard.slots.size() - 1;
    for (std::size_t at = tag & mask;; at = (at + 1) & mask) {
        const Slot& slot = shard.slots[at];
        if (slot.tag == 0) return at;
        if (slot.tag != tag) continue;
        const auto length = static_cast<unsigned char>(shard.names[slot.at]);
        if (std::string_view(shard.names).substr(slot.at + 1, length) == name) return at;
    }
}

void StoredBests::Grow(Shard& shard) {
    std::vector<Slot> grown(std::max(kFirstSlots, shard.slots.size() * 2));
    const std::size_t mask = grown.size() - 1;
    for (const Slot& slot : shard.slots) {
        if (slot.tag == 0) continue;
        std::size_t at = slot.tag & mask;
        while (grown[at].tag != 0) at = (at + 1) & mask;
        grown[at] = slot;
    }
    shard.slots.swap(grown);
}

std::optional<bool> StoredBests::StoredAtLeast(std::string_view name, std::int64_t points) const {
    const Key key = KeyOf(name, kShards);
    const Shard& shard = shards_[key.shard];
    std::lock_guard lock(shard.mutex);
    const Slot* slot = shard.slots.empty() ? nullptr : &shard.slots[Probe(shard, key.tag, name)];
    if (!slot || slot->tag == 0) {
        if (Complete()) return false;
        return std::nullopt;
    }
    if (slot->points == kLowest) return std::nullopt;
    return slot->points >= points;
}

void StoredBests::Raise(std::string_view name, std::int64_t points) {
    if (name.size() > kMaxNameBytes) {
        LeaveOut();
        return;
    }
    const Key key = KeyOf(name, kShards);
    Shard& shard = shards_[key.shard];
    std::lock_guard lock(shard.mutex);
    if (!shard.slots.empty()) {
        Slot& slot = shard.slots[Probe(shard, key.tag, name)];
        if (slot.tag != 0) {
            slot.points = std::max(slot.points, Kept(points));
            return;
        }
    }
    if (names_.load(std::memory_order_relaxed) >= maxNames_ ||
        shard.names.size() + 1 + name.size() > std::numeric_limits<std::uint32_t>::max()) {
        LeaveOut();
        return;
    }
    // At most seven slots in ten taken, so probes stay short.
    if ((shard.used + 1) * 10 > shard.slots.size() * 7) Grow(shard);
    Slot& slot = shard.slots[Probe(shard, key.tag, name)];
    slot = {key.tag, static_cast<std::uint32_t>(shard.names.size()), Kept(points)};
    shard.names += static_cast<char>(name.size());
    shard.names += name;
    ++shard.used;
    names_.fetch_add(1, std::memory_order_relaxed);
}

void StoredBests::LeaveOut() {
    leftOut_ = true;
    complete_.store(false, std::memory_order_release);
}

}  // namespace records
