#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The per-device store of settings: typed values under text keys. A read of an
// absent key (or of a key holding another type) gives 0, 0.0 or "".
using StoredValue = std::variant<int, float, std::string>;

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key) const = 0;
    virtual float GetFloat(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key) const = 0;

    // A set is durable once it returns (where the implementation persists at all).
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    // Every key with its value, sorted by key.
    virtual std::vector<std::pair<std::string, StoredValue>> All() const = 0;
};
