#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/Math.h"

struct Texture;

// Pictures cut from a texture by a mask: a region of the texture repeats
// `tiling` times across the mask and is multiplied by the mask's colour; the
// mask's alpha gives the shape, and the texture's own alpha counts by
// `textureAlpha` (0: not at all, 1: fully). Each picture is kept for its
// owner and made again only when the texture, the mask or a setting changed.
class MaskedPicture {
public:
    struct Look {
        Vec2 tiling{1, 1};
        // The part of the texture that repeats, as fractions of its size from its top-left corner.
        Vec2 regionMin{0, 0}, regionMax{1, 1};
        float textureAlpha = 1;
        bool operator==(const Look&) const = default;
    };
    static void Compose(const Texture* texture, const Texture& mask, const Look& look, Texture& out);

    // Null when the mask cannot be read.
    std::shared_ptr<Texture> Get(const void* owner, const std::shared_ptr<Texture>& texture,
                                 const std::shared_ptr<Texture>& mask, const Look& look);
    // Forgets pictures whose owners went unseen for a while.
    void EndFrame();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture> texture, mask;
        std::uint64_t textureVersion = 0, maskVersion = 0;
        Look look;
        std::shared_ptr<Texture> out;
        std::uint64_t lastUsed = 0;
    };
    bool Stale(const Entry& e, const std::shared_ptr<Texture>& texture, const std::shared_ptr<Texture>& mask,
               const Look& look) const;

    std::unordered_map<const void*, Entry> entries_;
    std::uint64_t frame_ = 0;
};
