#include "platform/web/WebStore.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// The page's local storage as a map: it can be made to refuse to be read
// (a private window) and to refuse writes (full).
struct FakeStorage : TextStorage {
    std::map<std::string, std::string>* entries;
    bool readable = true;
    bool* writable;
    FakeStorage(std::map<std::string, std::string>* e, bool* w) : entries(e), writable(w) {}
    bool Load(const std::string& prefix, std::vector<std::pair<std::string, std::string>>& out) override {
        if (!readable) return false;
        for (const auto& [k, v] : *entries)
            if (k.rfind(prefix, 0) == 0) out.emplace_back(k, v);
        return true;
    }
    bool Write(const std::string& key, const std::string& text, std::string* error) override {
        if (!*writable) {
            *error = "QuotaExceededError";
            return false;
        }
        (*entries)[key] = text;
        return true;
    }
};

struct Browser {
    std::map<std::string, std::string> entries;
    bool writable = true;
    std::unique_ptr<WebStore> Open(std::string* message = nullptr, bool readable = true) {
        auto storage = std::make_unique<FakeStorage>(&entries, &writable);
        storage->readable = readable;
        std::string ignored;
        return WebStore::Open(std::move(storage), message ? message : &ignored);
    }
};

TEST(WebStoreTest, ValuesSurviveAReloadWithTheirTypes) {
    Browser browser;
    {
        auto store = browser.Open();
        store->SetInt("puntuacion", 12500);
        store->SetFloat("volumen", 0.3f);
        store->SetString("nombre", "Ana: la \"roja\"\nsegunda");
        store->SetInt("negativo", -7);
    }
    EXPECT_EQ(browser.entries.at("emberkeep.puntuacion"), "i:12500");
    auto store = browser.Open();
    EXPECT_EQ(store->GetInt("puntuacion"), 12500);
    EXPECT_EQ(store->GetFloat("volumen"), 0.3f);
    EXPECT_EQ(store->GetString("nombre"), "Ana: la \"roja\"\nsegunda");
    EXPECT_EQ(store->GetInt("negativo"), -7);
    // Another type under the key reads as that type's zero, as on the desktop.
    EXPECT_EQ(store->GetString("puntuacion"), "");
    EXPECT_EQ(store->GetInt("volumen"), 0);
    EXPECT_FALSE(store->HasKey("ausente"));
    EXPECT_EQ(store->All().size(), 4u);
}

TEST(WebStoreTest, EntriesThatCannotBeReadStartFromDefaultsAndStayUntilSet) {
    Browser browser;
    browser.entries = {{"emberkeep.bueno", "i:3"},           {"emberkeep.texto", "x:3"},
                       {"emberkeep.grande", "i:99999999999"}, {"emberkeep.roto", "f:abc"},
                       {"emberkeep.vacio", ""},               {"otra.pagina", "i:1"}};
    std::string message;
    auto store = browser.Open(&message);
    EXPECT_EQ(store->GetInt("bueno"), 3);
    EXPECT_NE(message.find("texto"), std::string::npos) << message;
    EXPECT_NE(message.find("grande"), std::string::npos) << message;
    EXPECT_NE(message.find("roto"), std::string::npos) << message;
    EXPECT_FALSE(store->HasKey("texto"));
    EXPECT_FALSE(store->HasKey("otra.pagina"));
    // The game gives it its default for this run; the entry stays as it was.
    store->WriteDefault("texto", StoredValue{5});
    EXPECT_EQ(store->GetInt("texto"), 5);
    EXPECT_EQ(browser.entries.at("emberkeep.texto"), "x:3");
    // A key found absent gets its default written.
    store->WriteDefault("nuevo", StoredValue{std::string("hola")});
    EXPECT_EQ(browser.entries.at("emberkeep.nuevo"), "s:hola");
    store->SetInt("texto", 8);
    EXPECT_EQ(browser.entries.at("emberkeep.texto"), "i:8");
}

TEST(WebStoreTest, FullOrRefusedStorageKeepsTheGameGoingAndLosesNothing) {
    Browser browser;
    browser.entries = {{"emberkeep.puntuacion", "i:900"}};
    auto store = browser.Open();
    browser.writable = false;
    store->SetInt("puntuacion", 1200);
    store->SetString("nombre", "Ana");
    // The game goes on with the new values; what the storage had is untouched.
    EXPECT_EQ(store->GetInt("puntuacion"), 1200);
    EXPECT_FALSE(store->Saved());
    EXPECT_EQ(browser.entries.at("emberkeep.puntuacion"), "i:900");
    // Once it takes writes again, the values held back go with the next set.
    browser.writable = true;
    store->SetInt("otro", 1);
    EXPECT_TRUE(store->Saved());
    EXPECT_EQ(browser.entries.at("emberkeep.puntuacion"), "i:1200");
    EXPECT_EQ(browser.entries.at("emberkeep.nombre"), "s:Ana");

    // Storage that cannot even be read: the game plays on defaults and says so.
    std::string message;
    auto refused = browser.Open(&message, /*readable=*/false);
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(refused->HasKey("puntuacion"));
    refused->SetInt("puntuacion", 5);
    EXPECT_EQ(refused->GetInt("puntuacion"), 5);
}

TEST(WebStoreTest, FloatsComeBackToTheBit) {
    for (float v : {0.1f, 1.0f / 3.0f, 1e-30f, 3.4028235e38f, -0.0f, 123456.789f}) {
        StoredValue back;
        ASSERT_TRUE(WebStore::Decode(WebStore::Encode(v), back));
        ASSERT_TRUE(std::holds_alternative<float>(back));
        EXPECT_EQ(std::get<float>(back), v);
    }
    StoredValue ignored;
    for (const char* bad : {"", "i", "i:", "i:1x", "f:inf", "f:nan", "q:1", "i: 1", "i:2147483648"})
        EXPECT_FALSE(WebStore::Decode(bad, ignored)) << bad;
}

}  // namespace
