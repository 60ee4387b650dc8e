#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/Math.h"
#include "platform/Texture.h"

// Shared surface settings. Renderers hold the same Material object, so a
// change shows on everything that uses it.
struct Material {
    std::string name;
    Color color = Color::White();
    bool transparent = false;
    Color emission{0, 0, 0, 0};
    std::map<std::string, std::shared_ptr<Texture>> textures;  // "_MainTex", ...
    std::set<std::string> keywords;                             // "_NORMALMAP", ...

    void SetTexture(const std::string& slot, std::shared_ptr<Texture> t) { textures[slot] = std::move(t); }
    std::shared_ptr<Texture> GetTexture(const std::string& slot) const {
        auto it = textures.find(slot);
        return it == textures.end() ? nullptr : it->second;
    }
    void EnableKeyword(const std::string& k) { keywords.insert(k); }
    bool IsKeywordEnabled(const std::string& k) const { return keywords.count(k) != 0; }
};
