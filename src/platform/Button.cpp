#include "platform/Button.h"

void Button::Fire(const std::vector<std::function<void()>>& handlers) {
    // Handlers may hide the button or rewire it; run a copy.
    auto copy = handlers;
    for (auto& h : copy) h();
}

void Button::PointerDown(int, Vec2) { Fire(onDown); }

void Button::PointerUp(int, Vec2, bool over) {
    Fire(onUp);
    if (over && interactable && gameObject().activeInHierarchy()) Fire(onClick);
}

void Button::Click() { Fire(onClick); }
