#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Canvas.h"

class GameObject;
class Scene;

// What the screen shows, read from the scene as the back end would draw it:
// whether an object is on the screen this frame, and where its widget stands
// in window pixels. Tests and scripted runs check layouts with it without a window.
class UiSnapshot {
public:
    // An active object that draws something inside the window: a widget with
    // a picture, a label or a control of its own; a world object with a
    // renderer in front of the drawing camera.
    static bool Shown(const GameObject& g);
    // A widget's drawn rectangle in window pixels from the top-left; none for
    // an object that is not laid out on a canvas.
    static std::optional<Canvas::WindowRect> RectOf(const GameObject& g);

    struct Item {
        const GameObject* object = nullptr;
        Canvas::WindowRect rect;
        std::optional<std::string> text;  // a button's is its caption's, if it has one
    };
    // Every shown button and text label, in draw order.
    static std::vector<Item> ButtonsAndLabels(const Scene& scene);
};
