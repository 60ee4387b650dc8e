#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

// A widget that takes pointer input. Pointer positions are in canvas units.
class Selectable : public Component {
public:
    bool interactable = true;
    virtual void PointerDown(int /*pointer*/, Vec2 /*at*/) {}
    virtual void PointerDrag(int /*pointer*/, Vec2 /*at*/) {}
    virtual void PointerUp(int /*pointer*/, Vec2 /*at*/, bool /*over*/) {}
    bool pressed() const { return pressedBy_ >= 0; }

    void OnAttached() override;
    void OnDetached() override;
    void OnDisable() override;

protected:
    friend class UiSystem;
    int pressedBy_ = -1;
};
