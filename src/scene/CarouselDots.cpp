/*
 * Recolours the dots on every Update by comparing each index with the carousel's puntero.
 */
#include "scene/CarouselDots.h"

#include "platform/Image.h"
#include "screens/CanvasMarket.h"

void CarouselDots::Update() {
    if (!market) return;
    for (std::size_t i = 0; i < dots.size(); ++i)
        if (dots[i]) dots[i]->color = static_cast<int>(i) == market->puntero ? kLit : kDim;
}
