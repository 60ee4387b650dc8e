#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/KeyValueStore.h"

// Where the browser keeps text under text keys (the page's local storage).
// Apart from the store so that its rules can be tried without a browser.
class TextStorage {
public:
    virtual ~TextStorage() = default;
    // Every entry whose key starts with `prefix`, the prefix kept; false when
    // the storage cannot be read at all (refused, as in some private windows).
    virtual bool Load(const std::string& prefix, std::vector<std::pair<std::string, std::string>>& out) = 0;
    // False with a one-line reason when the entry was not written (full or
    // refused); the entry it had stays as it was.
    virtual bool Write(const std::string& key, const std::string& text, std::string* error) = 0;
};

// The settings and best score of this browser: the desktop's keys and types,
// one storage entry each ("emberkeep." + key), its text the type's letter, a
// colon and the value ("i:3", "f:0.5", "s:name"). Reads come from a copy
// loaded at open; every set goes to the copy and to the storage before it
// returns. Storage that is refused or full leaves the game on its values in
// memory, says so once, and the values not yet saved go with the next set
// that works. An entry that cannot be read leaves out only its key, and stays
// as it is until the key is set.
class WebStore : public KeyValueStore {
public:
    static constexpr const char* kPrefix = "emberkeep.";

    // `*message` gets one line for the player when the storage could not be
    // read or an entry was left out; empty when all went well.
    static std::unique_ptr<WebStore> Open(std::unique_ptr<TextStorage> storage, std::string* message);

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void WriteDefault(const std::string& key, const StoredValue& value) override;
    std::vector<std::pair<std::string, StoredValue>> All() const override;

    // False while some value lives only in memory.
    bool Saved() const { return unsaved_.empty(); }

    // The entry's text for a value, and the value for an entry's text (false
    // when the text is not one this version writes).
    static std::string Encode(const StoredValue& value);
    static bool Decode(const std::string& text, StoredValue& value);

private:
    explicit WebStore(std::unique_ptr<TextStorage> storage) : storage_(std::move(storage)) {}
    template <typename T>
    T Read(const std::string& key) const;
    void Store(const std::string& key, StoredValue value);

    std::unique_ptr<TextStorage> storage_;
    bool readable_ = true;
    std::map<std::string, StoredValue> values_;
    std::set<std::string> unsaved_;
    std::set<std::string> held_;
    bool failureReported_ = false;
};

// The page's local storage; on other builds, none (every call fails).
std::unique_ptr<TextStorage> BrowserLocalStorage();
