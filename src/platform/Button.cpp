#include "platform/Button.h"

#include <deque>

void Button::Fire(const std::vector<std::function<void()>>& handlers) {
    // Handlers may hide the button or rewire it; run a copy, made in a list
    // kept for its capacity (a handler may press another button meanwhile).
    // One list for each depth of that; a deque keeps the outer ones in place.
    static thread_local std::deque<std::vector<std::function<void()>>> copies;
    static thread_local std::size_t depth = 0;
    if (copies.size() <= depth) copies.emplace_back();
    std::vector<std::function<void()>>& copy = copies[depth];
    copy.assign(handlers.begin(), handlers.end());
    ++depth;
    struct Leave {
        std::size_t& depth;
        std::vector<std::function<void()>>& copy;
        ~Leave() {
            copy.clear();
            --depth;
        }
    } leave{depth, copy};
    for (auto& h : copy) h();
}

void Button::PointerDown(int, Vec2) { Fire(onDown); }

void Button::PointerUp(int, Vec2, bool over) {
    Fire(onUp);
    if (over && interactable && gameObject().activeInHierarchy()) Fire(onClick);
}

void Button::Click() { Fire(onClick); }
