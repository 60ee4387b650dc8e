#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class Image;
class Text;

// The look of the appearance screen's preview: a skin the player has not
// unlocked shows as a dark figure with a padlock and no breath, and the
// skin already chosen wears a badge where the choose button would be. It
// reads what the screen shows (the lock text, the choose button) and
// changes nothing else.
class SkinPreviewLook : public Component {
public:
    Text* lockText = nullptr;
    std::vector<Image*> skin;  // the layers the skin dresses
    Image* details = nullptr;
    GameObject* breath = nullptr;
    GameObject* padlock = nullptr;
    GameObject* chooseButton = nullptr;
    GameObject* chosenBadge = nullptr;

    void Update() override;
    bool Locked() const;

    static constexpr Color kLockedBody{0.16f, 0.14f, 0.15f, 1};
    static constexpr Color kLockedDetails{1, 1, 1, 0.15f};
};
