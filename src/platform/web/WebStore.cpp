/*
 * Keeps the settings in memory and mirrors them to a TextStorage. Open decodes the stored entries
 * into values_, which answers every read; the setters go through Store, which changes the copy
 * first and then writes. unsaved_ names the keys whose latest value has not been written, and
 * held_ those whose stored text could not be decoded. WriteDefault consults held_ so that a
 * default does not overwrite such text.
 */
#include "platform/web/WebStore.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/FloatText.h"

std::string WebStore::Encode(const StoredValue& value) {
    if (const int* i = std::get_if<int>(&value)) return "i:" + std::to_string(*i);
    // The shortest text that reads back as the same float.
    if (const float* f = std::get_if<float>(&value)) return "f:" + FloatText::Shortest(*f);
    return "s:" + std::get<std::string>(value);
}

// Leaves value untouched when it returns false. "i:3" gives the int 3, while "i:3.5" passes the
// character test but fails because the number ends at the dot.
bool WebStore::Decode(const std::string& text, StoredValue& value) {
    // Two characters are enough, since "s:" is how an empty string is stored.
    if (text.size() < 2 || text[1] != ':') return false;
    const std::string body = text.substr(2);
    if (text[0] == 's') {
        value = body;
        return true;
    }
    // Only what Encode writes: no spaces, signs of plus, hexadecimal or words.
    if (body.empty() || body.size() > 40 || body.find_first_not_of("0123456789-.e+") != std::string::npos ||
        !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '-'))
        return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so an older error
    // would otherwise refuse a good number.
    errno = 0;
    if (text[0] == 'i') {
        const long long n = std::strtoll(body.c_str(), &end, 10);
        // The range test catches what fits a long long but not an int, such as 3000000000.
        if (errno || *end || n < INT32_MIN || n > INT32_MAX) return false;
        value = static_cast<int>(n);
        return true;
    }
    if (text[0] == 'f') {
        const float f = std::strtof(body.c_str(), &end);
        // Overflow shows as infinity and is refused here. errno is not consulted, because a very
        // small but valid float may set it.
        if (*end || !std::isfinite(f)) return false;
        value = f;
        return true;
    }
    return false;
}

std::unique_ptr<WebStore> WebStore::Open(std::unique_ptr<TextStorage> storage, std::string* message) {
    std::unique_ptr<WebStore> store(new WebStore(std::move(storage)));
    std::vector<std::pair<std::string, std::string>> entries;
    // No storage object and a refused load end alike: an empty store that works from memory.
    if (!store->storage_ || !store->storage_->Load(kPrefix, entries)) {
        store->readable_ = false;
        // Said once here; the sets that fail after it say nothing more.
        store->failureReported_ = true;
        if (message) *message = "the browser keeps no settings for this page (storage refused): playing on defaults";
        return store;
    }
    std::string skipped;
    for (const auto& [entry, text] : entries) {
        // Load hands the keys over with their prefix: "emberkeep.volume" becomes "volume".
        const std::string key = entry.substr(std::char_traits<char>::length(kPrefix));
        StoredValue value;
        if (Decode(text, value)) {
            store->values_[key] = std::move(value);
        } else {
            // The key stays out of values_, so HasKey answers false for it until a default or a
            // set gives it a value.
            store->held_.insert(key);
            skipped += (skipped.empty() ? "" : ", ") + key;
        }
    }
    if (message && !skipped.empty()) *message = "settings that cannot be read start from their defaults: " + skipped;
    return store;
}

bool WebStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

// No conversion between types: a missing key or one of another type gives 0, 0.0f or an empty
// string, so an int 3 read as a float gives 0.
template <typename T>
T WebStore::Read(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return T{};
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return T{};
}

int WebStore::GetInt(const std::string& key) const { return Read<int>(key); }
float WebStore::GetFloat(const std::string& key) const { return Read<float>(key); }
std::string WebStore::GetString(const std::string& key) const { return Read<std::string>(key); }

void WebStore::Store(const std::string& key, StoredValue value) {
    // The copy is updated before any write, so the new value is readable even when the storage
    // refuses it.
    values_[key] = std::move(value);
    held_.erase(key);
    unsaved_.insert(key);
    // The values that did not go with an earlier set go with this one.
    std::string error;
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        // The first refusal ends the round; that key and the ones after it in name order stay in
        // unsaved_ for the next Store.
        if (!storage_ || !storage_->Write(kPrefix + *it, Encode(values_[*it]), &error)) break;
        it = unsaved_.erase(it);
    }
    if (!unsaved_.empty() && !failureReported_) {
        failureReported_ = true;
        std::cerr << "emberkeep: the browser does not keep the settings ("
                  << (error.empty() ? std::string("storage refused") : error)
                  << "); the game goes on with them until the page is closed\n";
    }
}

void WebStore::SetInt(const std::string& key, int value) { Store(key, value); }
void WebStore::SetFloat(const std::string& key, float value) { Store(key, value); }
void WebStore::SetString(const std::string& key, const std::string& value) { Store(key, value); }

void WebStore::WriteDefault(const std::string& key, const StoredValue& value) {
    // An entry that could not be read stays as it is: the default lives in memory.
    if (held_.count(key)) {
        values_[key] = value;
        return;
    }
    Store(key, value);
}

// Returns a copy in key order, including values that are not yet in the storage.
std::vector<std::pair<std::string, StoredValue>> WebStore::All() const {
    return {values_.begin(), values_.end()};
}
