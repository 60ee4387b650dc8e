/*
 * Puts the name book in front of the wrapped store: each submission, blocking or with a callback,
 * first has its name turned into the spelling entered under its key, and only that spelling goes
 * on to the store.
 */
#include "OneNameStore.h"

#include "NameKey.h"

namespace records {

bool OneNameStore::Shown(std::string_view name, std::string* shown, std::string* error) {
    // Names arrive in their normal form (the parser's), so Key's own
    // normalising leaves them as they are.
    const std::string key = names::Key(name);
    // Without this, all names that ICU gives no skeleton would meet under one empty key.
    if (key.empty()) {
        if (error) *error = "the name has no key";
        return false;
    }
    return book_->Shown(key, std::string(name), shown, error);
}

bool OneNameStore::Submit(std::string_view name, std::int64_t points, std::string* error) {
    std::string shown;
    return Shown(name, &shown, error) && store_->Submit(shown, points, error);
}

bool OneNameStore::SubmitAndRank(std::string_view name, std::int64_t points, std::size_t limit,
                                 std::vector<RankedEntry>* out, std::string* error) {
    std::string shown;
    return Shown(name, &shown, error) && store_->SubmitAndRank(shown, points, limit, out, error);
}

void OneNameStore::SubmitAndRankLater(std::string name, std::int64_t points, std::size_t limit, RankCallback done) {
    std::string shown;
    RankOutcome refused;
    if (!Shown(name, &shown, &refused.error)) {
        // Runs on the calling thread before this returns; the store never sees done.
        done(std::move(refused));
        return;
    }
    store_->SubmitAndRankLater(std::move(shown), points, limit, std::move(done));
}

}  // namespace records
