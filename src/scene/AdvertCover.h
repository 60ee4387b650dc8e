#pragma once
#include <string>

#include "platform/Component.h"

class Image;
class Text;

// Puts the cover of the advertised game on the house advert, found by the
// title the advert shows; a title of no known game shows the maker's banner.
class AdvertCover : public Component {
public:
    Text* title = nullptr;
    Image* art = nullptr;

    void OnEnable() override { Update(); }
    void Update() override;

private:
    std::string shown_;
    bool first_ = true;
};
