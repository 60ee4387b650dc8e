#pragma once
#include <memory>

#include "NameBook.h"
#include "RecordStore.h"

namespace records {

// A store in which names that look alike are one name: each submission is
// entered under the spelling its key already shows (NameBook), so "Ѕoak"
// with a Cyrillic S raises Soak's row rather than making a second one.
// Names reach it in their normal form (SubmissionParser does that). Every
// other call goes to the store as it is: a new one of RecordStore must be
// passed on here too.
class OneNameStore : public RecordStore {
public:
    OneNameStore(std::unique_ptr<RecordStore> store, std::unique_ptr<NameBook> book)
        : book_(std::move(book)), store_(std::move(store)) {}
    // The store first: its last writes may still ask the book.
    ~OneNameStore() override { store_.reset(); }

    // The book first: it may merge rows of a file from before, which the
    // store then reads in.
    bool Open(std::string* error) override { return book_->Open(error) && store_->Open(error); }
    bool Submit(std::string_view name, std::int64_t points, std::string* error) override;
    bool Best(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) override {
        return store_->Best(limit, out, error);
    }
    bool SubmitAndRank(std::string_view name, std::int64_t points, std::size_t limit,
                       std::vector<RankedEntry>* out, std::string* error) override;
    void SubmitAndRankLater(std::string name, std::int64_t points, std::size_t limit, RankCallback done) override;
    bool Check(std::string* error) override { return store_->Check(error); }
    std::optional<std::string> WriteFailure() const override { return store_->WriteFailure(); }
    std::optional<std::uint64_t> LogBytes() const override { return store_->LogBytes(); }
    StoreFigures Figures() const override { return store_->Figures(); }
    void Close() override { store_->Close(); }

    // The spelling name is entered under.
    bool Shown(std::string_view name, std::string* shown, std::string* error);

private:
    std::unique_ptr<NameBook> book_;
    std::unique_ptr<RecordStore> store_;
};

}  // namespace records
