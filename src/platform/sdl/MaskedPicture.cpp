/*
 * Cuts one mask-sized picture per owner and caches it. Get refuses an unreadable mask, finds the
 * owner's entry and runs Compose only when Stale says an input changed; Compose reads the
 * repeating region through RegionOf, Sample and Texel. Entries hold their inputs weakly and their
 * result strongly, so the cache keeps no source texture alive. EndFrame advances the counter that
 * Get stamps on entries, and so belongs once in each frame.
 */
#include "platform/sdl/MaskedPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/Texture.h"

namespace {
// Counted in EndFrame calls: an entry goes at the 121st call after its last Get.
constexpr std::uint64_t kKeepFrames = 120;

// The exact size match is what keeps the unchecked indexing in Texel within the pixel data.
bool Readable(const Texture* t) {
    return t && t->width > 0 && t->height > 0 &&
           t->rgba.size() == static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4;
}

struct Rgba {
    float r, g, b, a;
};

// Texel coordinates wrap within the area [x0, x1) x [y0, y1), so that a
// region repeats without its neighbours bleeding in.
struct Area {
    int x0, y0, x1, y1;
};

Rgba Texel(const Texture& t, int x, int y, const Area& a) {
    int w = a.x1 - a.x0, h = a.y1 - a.y0;
    // The remainder of a negative number is negative in C++, so the width is added and the
    // remainder taken again: with x0 = 0 and w = 4, x = -1 gives -1, then 3, the last column.
    x = a.x0 + ((x - a.x0) % w + w) % w;
    y = a.y0 + ((y - a.y0) % h + h) % h;
    const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Bilinear; (u, v) in texels from the texture's top-left corner.
Rgba Sample(const Texture& t, float u, float v, const Area& area) {
    // Texel centres lie at halves: u = 0.5 hits texel 0 exactly, while u = 0 falls midway between
    // texel -1, which wraps, and texel 0. That needs floor, as a plain cast would round -0.5 up to
    // 0.
    float fx = u - 0.5f, fy = v - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    Rgba a = Texel(t, x0, y0, area), b = Texel(t, x0 + 1, y0, area), c = Texel(t, x0, y0 + 1, area),
         d = Texel(t, x0 + 1, y0 + 1, area);
    auto mix = [&](float p, float q, float r, float s) {
        return Mathf::Lerp(Mathf::Lerp(p, q, tx), Mathf::Lerp(r, s, tx), ty);
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

// The region in whole texels, at least one texel, inside the texture.
Area RegionOf(const Texture& t, const MaskedPicture::Look& look) {
    auto at = [](float f, int size) { return std::clamp(static_cast<int>(std::lround(f * static_cast<float>(size))), 0, size); };
    Area a{at(std::min(look.regionMin.x, look.regionMax.x), t.width), at(std::min(look.regionMin.y, look.regionMax.y), t.height),
           at(std::max(look.regionMin.x, look.regionMax.x), t.width), at(std::max(look.regionMin.y, look.regionMax.y), t.height)};
    // An empty region would make Texel divide by zero. At the far edge it steps back inside: width
    // 64 with both ends at 64 becomes [63, 64).
    if (a.x1 <= a.x0) a.x0 = std::min(a.x0, t.width - 1), a.x1 = a.x0 + 1;
    if (a.y1 <= a.y0) a.y0 = std::min(a.y0, t.height - 1), a.y1 = a.y0 + 1;
    return a;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
}  // namespace

// `out` must not be the mask itself, since its pixels are zeroed before the mask is read. An
// unreadable mask leaves those zeros and the version as it was.
void MaskedPicture::Compose(const Texture* texture, const Texture& mask, const Look& look, Texture& out) {
    out.width = mask.width;
    out.height = mask.height;
    out.rgba.assign(mask.rgba.size(), 0);
    if (!Readable(&mask)) return;
    bool textured = Readable(texture);
    Area whole{0, 0, mask.width, mask.height};
    Area region = textured ? RegionOf(*texture, look) : Area{0, 0, 1, 1};
    float weight = Mathf::Clamp01(look.textureAlpha);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            Rgba m = Texel(mask, x, y, whole);
            // Without a readable texture the sample stays white and opaque, so the result is the
            // mask's own colour and alpha.
            Rgba s{1, 1, 1, 1};
            if (textured) {
                // Taken at the pixel's centre. With a mask 4 wide and tiling 2, x = 1 gives 0.75
                // of the region and x = 3 gives 1.75, which wraps to the same place.
                float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(mask.width) * look.tiling.x;
                float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(mask.height) * look.tiling.y;
                s = Sample(*texture, static_cast<float>(region.x0) + u * static_cast<float>(region.x1 - region.x0),
                           static_cast<float>(region.y0) + v * static_cast<float>(region.y1 - region.y0), region);
            }
            std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width) + static_cast<std::size_t>(x)) * 4];
            p[0] = Byte(s.r * m.r);
            p[1] = Byte(s.g * m.g);
            p[2] = Byte(s.b * m.b);
            // Fades the texture's alpha towards 1 as the weight drops: weight 0.5 and texture
            // alpha 0.2 give 0.6 of the mask's alpha.
            p[3] = Byte(m.a * (1 - weight + weight * s.a));
        }
    ++out.version;
}

bool MaskedPicture::Stale(const Entry& e, const std::shared_ptr<Texture>& texture,
                          const std::shared_ptr<Texture>& mask, const Look& look) const {
    // A weak pointer that has expired locks to null, so a new texture at a reused address is not
    // taken for the old one. The mask is dereferenced here, which Get's check allows.
    return !e.out || e.texture.lock() != texture || e.mask.lock() != mask ||
           (texture && e.textureVersion != texture->version) || e.maskVersion != mask->version || !(e.look == look);
}

std::shared_ptr<Texture> MaskedPicture::Get(const void* owner, const std::shared_ptr<Texture>& texture,
                                            const std::shared_ptr<Texture>& mask, const Look& look) {
    if (!Readable(mask.get())) return nullptr;
    // A new owner gets an empty entry, whose null `out` makes it stale. The owner's address serves
    // only as a key.
    Entry& e = entries_[owner];
    e.lastUsed = frame_;
    if (Stale(e, texture, mask, look)) {
        // Later changes are composed into the same Texture, so pointers handed out earlier see
        // them; the raised version tells the contents apart.
        if (!e.out) e.out = std::make_shared<Texture>();
        e.out->name = mask->name + "+" + (texture ? texture->name : std::string("plain"));
        Compose(texture.get(), *mask, look, *e.out);
        e.texture = texture;
        e.mask = mask;
        e.textureVersion = texture ? texture->version : 0;
        e.maskVersion = mask->version;
        e.look = look;
    }
    return e.out;
}

void MaskedPicture::EndFrame() {
    ++frame_;
    // Erasing yields the next iterator, so the loop can go on. A picture still held by a caller
    // outlives its entry.
    for (auto it = entries_.begin(); it != entries_.end();)
        it = frame_ - it->second.lastUsed > kKeepFrames ? entries_.erase(it) : std::next(it);
}
