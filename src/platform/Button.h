#pragma once
#include <functional>
#include <vector>

#include "platform/Selectable.h"

// A push button: press, release, and click (a release over the button).
class Button : public Selectable {
public:
    std::vector<std::function<void()>> onClick, onDown, onUp;
    void PointerDown(int pointer, Vec2 at) override;
    void PointerUp(int pointer, Vec2 at, bool over) override;
    void Click();

private:
    static void Fire(const std::vector<std::function<void()>>& handlers);
};
