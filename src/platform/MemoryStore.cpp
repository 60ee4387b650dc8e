/*
 * Keeps settings in a sorted map in memory. The typed getters share Read, which never inserts a
 * key, while the setters add or overwrite an entry.
 */
#include "platform/MemoryStore.h"

namespace {
template <typename T>
T Read(const std::map<std::string, StoredValue>& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return T{};
    // The held type must match exactly: a key set to int 3 reads as 0.0 through GetFloat.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return T{};
}
}  // namespace

bool MemoryStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }
int MemoryStore::GetInt(const std::string& key) const { return Read<int>(values_, key); }
float MemoryStore::GetFloat(const std::string& key) const { return Read<float>(values_, key); }
std::string MemoryStore::GetString(const std::string& key) const { return Read<std::string>(values_, key); }
void MemoryStore::SetInt(const std::string& key, int value) { values_[key] = value; }
void MemoryStore::SetFloat(const std::string& key, float value) { values_[key] = value; }
void MemoryStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }

std::vector<std::pair<std::string, StoredValue>> MemoryStore::All() const {
    // The map already iterates in key order, so no sort is needed.
    return {values_.begin(), values_.end()};
}
