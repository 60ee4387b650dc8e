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

    // Gives a key that was found absent its default. A store that holds a row for
    // the key that it could not read keeps that row as it is and gives the
    // default for this run; the row changes only when the key is set.
    virtual void WriteDefault(const std::string& key, const StoredValue& value) {
        if (const int* number = std::get_if<int>(&value)) SetInt(key, *number);
        else if (const float* real = std::get_if<float>(&value)) SetFloat(key, *real);
        else SetString(key, std::get<std::string>(value));
    }

    // Every key with its value, sorted by key.
    virtual std::vector<std::pair<std::string, StoredValue>> All() const = 0;
};
