#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class CanvasMarket;
class Image;

// A row of dots under the more-games carousel, one per game, the one of the
// game in the centre lit. It reads the carousel and changes nothing of it.
class CarouselDots : public Component {
public:
    CanvasMarket* market = nullptr;
    std::vector<Image*> dots;

    void Update() override;

    static constexpr Color kLit{1.0f, 0.80f, 0.30f, 1};
    static constexpr Color kDim{1.0f, 0.92f, 0.8f, 0.25f};
};
