#pragma once
#include <utility>
#include <vector>

#include "platform/Math.h"

class Canvas;
class Component;
class GameObject;
class InputField;
class Scene;
class Selectable;

// Routes pointers to the topmost widget under them. Draw order is the
// hierarchy order below each canvas, later siblings on top; a hidden widget,
// or one scaled to nothing, takes no input. Any pointer id may be used (mouse,
// each finger, scripted taps), several at once.
class UiSystem {
public:
    explicit UiSystem(Scene&) {}
    void Add(Canvas* c) { canvases_.push_back(c); }
    void Remove(Canvas* c);
    void Add(Selectable* s) { selectables_.push_back(s); }
    void Remove(Selectable* s);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    void PointerDown(int pointer, Vec2 at);
    void PointerMove(int pointer, Vec2 at);
    void PointerUp(int pointer, Vec2 at);
    // A finger on the centre of a widget as drawn: press, release, or both (a
    // tap). False when the widget has no rectangle; a hidden widget takes nothing.
    bool PressAt(GameObject& widget, int pointer);
    bool ReleaseAt(GameObject& widget, int pointer);
    bool Tap(GameObject& widget, int pointer);
    static bool CentreOf(GameObject& widget, Vec2& at);
    // Lets go of a widget that is going away, without a click.
    void Release(Selectable* s);

    // The topmost object taking input at `at`: a widget, or a picture that
    // blocks input; null when there is none.
    GameObject* HitTest(Vec2 at) const;
    // Whether `at` lies on the screen, inside an active canvas.
    bool OnScreen(Vec2 at) const;
    // What a tap at `at` would reach: the interactable widget, or null.
    Selectable* TargetAt(Vec2 at) const;
    bool AnyPressed() const { return !pressed_.empty(); }

    InputField* focused() const { return focused_; }
    void Focus(InputField* f);

    // Every active object under the canvases, in draw order.
    std::vector<GameObject*> DrawOrder() const;
    // The same, into `out` (emptied first): a caller that keeps its list allocates nothing.
    void DrawOrder(std::vector<GameObject*>& out) const;

private:
    // The widget each pointer holds down, by pointer, in pointer order.
    using Press = std::pair<int, Selectable*>;
    std::vector<Press>::iterator PressOf(int pointer);

    std::vector<Canvas*> canvases_;
    std::vector<Selectable*> selectables_;
    std::vector<Press> pressed_;
    InputField* focused_ = nullptr;
    mutable std::vector<GameObject*> hitOrder_;  // HitTest's list, kept for its capacity
};
