#pragma once
#include <string>

class GameObject;
class Scene;

// The screen as the dumps and inspect lines report it: rectangles in window
// pixels from the top-left, [x,y,w,h].
class UiJson {
public:
    // The "ui" list: every shown button and text label.
    static std::string Widgets(const Scene& scene);
    // ,"shown":b,"rect":[x,y,w,h]|null for one object.
    static std::string ShownAndRect(const GameObject& g);
};
