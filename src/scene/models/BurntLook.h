#pragma once
#include <memory>

#include "platform/Component.h"

struct Material;

// Blackens a house once the breath has set it alight: scorched a little
// after it catches, charred once the fire has had its way, and like new when
// the village is put back. Reads the house's burnt mark; changes nothing else.
class BurntLook : public Component {
public:
    std::shared_ptr<Material> intact, scorched, charred;
    void Update() override;

    static constexpr float kScorchedAfter = 0.8f;  // seconds alight
    static constexpr float kCharredAfter = 2.5f;

private:
    float alight_ = 0;
};
