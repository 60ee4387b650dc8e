#pragma once
#include <memory>

struct Texture;

// The cracked pane the dragon's strike at the viewer leaves over the screen:
// white cracks running out from a point of impact a little right of the
// centre, broken rings round it, a few loose shards catching the light and a
// faint sheen over the rest; see-through everywhere else. Wide, to cover a
// landscape screen. Made once and shared.
class GlassTexture {
public:
    static constexpr int kWidth = 512, kHeight = 288;
    static std::shared_ptr<Texture> Cracked();
};
