#include "BestRows.h"

#include <algorithm>
#include <tuple>

namespace records {

bool BestRows::Above(const Row& a, const Row& b) {
    return std::forward_as_tuple(b.points, a.reached, a.name) < std::forward_as_tuple(a.points, b.reached, b.name);
}

void BestRows::Offer(std::string_view name, std::int64_t points, std::int64_t reached) {
    if (keep_ == 0) return;
    Row row{std::string(name), points, reached};
    // A row not above the last kept one stays out; if its name was kept, its
    // new best would rank higher than before, so it was not.
    if (rows_.size() == keep_ && !Above(row, rows_.back())) return;
    const auto same = std::find_if(rows_.begin(), rows_.end(), [&](const Row& kept) { return kept.name == name; });
    if (same != rows_.end()) rows_.erase(same);
    rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), row, Above), std::move(row));
    if (rows_.size() > keep_) rows_.pop_back();
}

std::vector<RankedEntry> BestRows::Ranked(std::size_t limit) const {
    std::vector<RankedEntry> ranked;
    const std::size_t count = std::min(limit, rows_.size());
    ranked.reserve(count);
    for (std::size_t i = 0; i < count; ++i) ranked.push_back({rows_[i].name, rows_[i].points});
    return ranked;
}

}  // namespace records
