/*
 * Turns the UI snapshot into JSON text: Widgets returns a whole array, while ShownAndRect returns
 * members with a leading comma, to be appended inside an object that already has one.
 */
#include "app/UiJson.h"

#include "app/Json.h"
#include "platform/GameObject.h"
#include "platform/UiSnapshot.h"

namespace {
std::string Rect(const Canvas::WindowRect& r) {
    return "[" + Json::Number(r.x) + "," + Json::Number(r.y) + "," + Json::Number(r.w) + "," + Json::Number(r.h) + "]";
}
}  // namespace

std::string UiJson::Widgets(const Scene& scene) {
    std::string out = "[";
    bool first = true;
    for (const UiSnapshot::Item& item : UiSnapshot::ButtonsAndLabels(scene)) {
        out += first ? "" : ",";
        first = false;
        // An item without text gives null, which stays distinct from a label whose text is empty.
        out += "{\"name\":" + Json::Quote(item.object->name) + ",\"rect\":" + Rect(item.rect) +
               ",\"text\":" + (item.text ? Json::Quote(*item.text) : std::string("null")) + "}";
    }
    return out + "]";
}

std::string UiJson::ShownAndRect(const GameObject& g) {
    auto rect = UiSnapshot::RectOf(g);
    return std::string(",\"shown\":") + (UiSnapshot::Shown(g) ? "true" : "false") +
           ",\"rect\":" + (rect ? Rect(*rect) : std::string("null"));
}
