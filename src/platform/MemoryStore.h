/*
 * Declares a settings store held in a single map, whose contents go when the object does.
 */
#pragma once
#include <map>

#include "platform/KeyValueStore.h"

// A store that lives as long as the process: tests and throw-away runs.
class MemoryStore : public KeyValueStore {
public:
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    std::vector<std::pair<std::string, StoredValue>> All() const override;

private:
    // Ordered by key, which All relies on. An entry holds one type at a time, so SetFloat on an
    // int key replaces the int.
    std::map<std::string, StoredValue> values_;
};
