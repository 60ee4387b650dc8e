#pragma once
#include <array>
#include <string_view>

// Addresses and ids that belong to this build of the game rather than to the
// player's settings.
class BuildSettings {
public:
    static constexpr std::string_view kMakerWebSite = "https://www.emberforge.games";
    static constexpr std::string_view kContactEmail = "hello@emberforge.games";
    // A package id appended to this opens that game's page in the store.
    static constexpr std::string_view kStorePagePrefix = "https://play.google.com/store/apps/details?id=";
    static constexpr std::string_view kGameTitle = "Emberkeep";
    static constexpr std::string_view kGamePackage = "com.emberforge.emberkeep";
    // The query script of the records server, after its base address.
    static constexpr std::string_view kRecordsPath = "/emberkeep/consultar.php";

    struct Game {
        std::string_view title;  // also the button's name and its description key
        std::string_view package;
    };
    // The maker's games in the order of the more-games carousel.
    static constexpr std::array<Game, 7> kGames = {{
        {"Cindervale", "com.emberforge.cindervale"},
        {"Finmarrow", "com.emberforge.finmarrow"},
        {"Kelpwick", "com.emberforge.kelpwick"},
        {"Tarnpool", "com.emberforge.tarnpool"},
        {"Shoalcraft", "com.emberforge.shoalcraft"},
        {"Orbwarden", "com.emberforge.orbwarden"},
        {"Emberkeep", kGamePackage},
    }};
};
