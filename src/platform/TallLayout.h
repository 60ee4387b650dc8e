#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class Image;
class RectTransform;
class Text;

// Lays the widgets under its object out again while the window is taller
// than wide: chosen widgets take places of their own (a screen's columns
// stacked into one), then every offset, label size and rim under the object
// grows by one factor, as much as the canvas's width and height allow, so
// the screen uses a tall window's height and its texts stay readable. On a
// window as wide as tall or wider, everything is as built. The object's
// own rectangle (the one a slide moves) is left alone.
class TallLayout : public Component {
public:
    struct Place {
        RectTransform* rect = nullptr;
        Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    };
    // Tall places, in the units the widgets were built in.
    std::vector<Place> places;
    // The room the tall arrangement takes below the object's top edge, and
    // its width, before growing.
    Vec2 tallSize{1280, 720};
    float maxFactor = 2;
    // Folds the object's own widgets from `fold.x` units across into
    // `fold.y` before growing: their places and widths narrow by that ratio
    // (their labels' sizes do not), all but those given places; 0 leaves
    // them across as built.
    Vec2 fold{0, 0};

    void OnEnable() override { Update(); }
    void Update() override;
    // The growth in force now: 1 on a wide window.
    float factor() const { return factor_; }

private:
    struct Saved {
        RectTransform* rect;
        Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
        Text* text;
        float fontSize;
        Image* image;
        float cornerRadius, outlineWidth;
    };
    void Save();
    void Fold();
    void Restore();
    std::vector<Saved> saved_;
    bool savedOnce_ = false;
    bool tall_ = false;
    float factor_ = 1;
};
