/*
 * Gives WebStore its text entries from window.localStorage. A load brings all matching entries
 * over as one JSON text, while a write passes a single key and value. Both scripts turn a thrown
 * exception into a return value, and any text they return is allocated on the module's heap and
 * freed by the C++ caller. A null pointer means failure from the load but success from the write.
 * Outside the browser the factory returns null, which WebStore treats as refused storage.
 */
#include "platform/web/WebStore.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdlib>

// Local storage answers at once, so a set is in the browser's storage when
// it returns, as a set of the desktop's store is on disk. Reading it may
// throw (a private window, storage turned off); writing may throw when full.
EM_JS(char*, ek_storage_load, (const char* prefix), {
    try {
        const p = UTF8ToString(prefix);
        const s = window.localStorage;
        const out = [];
        // The storage is shared by everything served from the same origin, so entries without the
        // prefix are passed over.
        for (let i = 0; i < s.length; ++i) {
            const k = s.key(i);
            if (k !== null && k.startsWith(p)) out.push([k, s.getItem(k)]);
        }
        // JSON carries quotes, line breaks and separators inside keys or values without rules of
        // its own, for example [["emberkeep.a","i:3"]].
        const text = JSON.stringify(out);
        const n = lengthBytesUTF8(text) + 1;
        const at = _malloc(n);
        stringToUTF8(text, at, n);
        return at;
    } catch (e) {
        return 0;
    }
});

EM_JS(char*, ek_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 0;
    } catch (e) {
        const why = String(e && e.name ? e.name : e);
        const n = lengthBytesUTF8(why) + 1;
        const at = _malloc(n);
        stringToUTF8(why, at, n);
        return at;
    }
});

#include <nlohmann/json.hpp>

namespace {
class LocalStorage : public TextStorage {
public:
    bool Load(const std::string& prefix, std::vector<std::pair<std::string, std::string>>& out) override {
        char* text = ek_storage_load(prefix.c_str());
        if (!text) return false;
        // With exceptions switched off, broken text yields a discarded value, which the is_array
        // test then refuses.
        nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
        std::free(text);
        if (!list.is_array()) return false;
        for (const auto& entry : list)
            if (entry.is_array() && entry.size() == 2 && entry[0].is_string() && entry[1].is_string())
                out.emplace_back(entry[0].get<std::string>(), entry[1].get<std::string>());
        return true;
    }
    bool Write(const std::string& key, const std::string& text, std::string* error) override {
        char* why = ek_storage_write(key.c_str(), text.c_str());
        if (!why) return true;
        if (error) *error = why;
        std::free(why);
        return false;
    }
};
}  // namespace

std::unique_ptr<TextStorage> BrowserLocalStorage() { return std::make_unique<LocalStorage>(); }
#else
std::unique_ptr<TextStorage> BrowserLocalStorage() { return nullptr; }
#endif
