/*
 * Polls the title label and picks the picture again only when its text has changed.
 */
#include "scene/AdvertCover.h"

#include "platform/Image.h"
#include "platform/Text.h"
#include "scene/BuildSettings.h"
#include "scene/ScreenTextures.h"

void AdvertCover::Update() {
    // shown_ starts empty, so first_ is what lets an empty title through once.
    if (!title || !art || (!first_ && title->text == shown_)) return;
    first_ = false;
    shown_ = title->text;
    art->sprite = ScreenTextures::AdvertBanner();
    for (std::size_t i = 0; i < BuildSettings::kGames.size(); ++i)
        if (BuildSettings::kGames[i].title == shown_) art->sprite = ScreenTextures::GameCover(static_cast<int>(i));
}
