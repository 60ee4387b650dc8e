/*
 * Works out which objects can be seen at the moment and lists the visible buttons and labels with
 * their window rectangles and texts. Shown takes one of two paths: an object under a canvas must
 * paint something itself, not be hidden, and overlap the window, while any other object must draw
 * in the world and have its position within the camera's view. ButtonsAndLabels filters the UI
 * draw order through Shown, then adds the rectangle from RectOf and a caption. Nothing is kept
 * between calls.
 */
#include "platform/UiSnapshot.h"

#include <cmath>

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/Joystick.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Selectable.h"
#include "platform/Text.h"

namespace {
bool Visible(Color c) { return c.a > 0.0f; }

// Whether the widget paints anything of its own.
bool PaintsSomething(const GameObject& g) {
    if (auto* t = g.GetComponent<Text>(); t && t->enabled && !t->text.empty() && Visible(t->color)) return true;
    if (auto* i = g.GetComponent<Image>(); i && i->enabled && (Visible(i->color) || Visible(i->outlineColor)))
        return true;
    // Sliders, toggles and the joystick draw their own parts.
    if (auto* s = g.GetComponent<Selectable>(); s && s->enabled && !g.GetComponent<Button>()) return true;
    return false;
}

// Partial overlap is enough, but touching an edge is not: at x = -50 a width of 60 leaves 10 units
// inside, while a width of 50 leaves none.
bool Inside(const Canvas::WindowRect& r, const Canvas& c) {
    return r.w > 0 && r.h > 0 && r.x < static_cast<float>(c.screenWidth()) && r.y < static_cast<float>(c.screenHeight()) &&
           r.x + r.w > 0 && r.y + r.h > 0;
}

const Camera* DrawingCamera(const Scene& scene) {
    std::vector<Camera*> cameras;
    for (Transform* root : scene.roots()) root->gameObject().GetComponentsInChildren(cameras);
    // The first active and enabled camera wins; with none, InView answers false for every point.
    for (const Camera* c : cameras)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

const Canvas* AnyCanvas(const Scene& scene) {
    const auto& canvases = scene.ui.canvases();
    return canvases.empty() ? nullptr : canvases.front();
}

// A point in front of the camera and within its view, on a window of the canvas's shape.
bool InView(const Scene& scene, Vec3 p) {
    const Camera* cam = DrawingCamera(scene);
    if (!cam) return false;
    const Transform& t = cam->transform();
    Vec3 d = p - t.position();
    float z = Vec3::Dot(d, t.forward());
    if (z < cam->nearClip || z > cam->farClip) return false;
    const Canvas* canvas = AnyCanvas(scene);
    float aspect = canvas ? static_cast<float>(canvas->screenWidth()) / static_cast<float>(canvas->screenHeight()) : 16.0f / 9.0f;
    // Half the view's height at depth z: a 60 degree field at z = 10 gives about 5.77, and an
    // aspect of 16:9 makes the half width about 10.26.
    float halfH = Mathf::Tan(cam->VerticalFov(aspect) * 0.5f * Mathf::Deg2Rad) * z, halfW = halfH * aspect;
    return std::fabs(Vec3::Dot(d, t.right())) <= halfW && std::fabs(Vec3::Dot(d, t.up())) <= halfH;
}

// An empty parent counts as drawing when an active descendant does, though Shown still tests the
// parent's own position against the view.
bool DrawsInWorld(const GameObject& g) {
    if (auto* m = g.GetComponent<MeshRenderer>(); m && m->enabled && m->mesh) return true;
    if (auto* t = g.GetComponent<TextMesh>(); t && t->enabled && !t->text.empty()) return true;
    if (auto* p = g.GetComponent<ParticleSystem>(); p && p->enabled && !p->particles().empty()) return true;
    for (Transform* c : g.transform.children())
        if (c->gameObject().activeInHierarchy() && DrawsInWorld(c->gameObject())) return true;
    return false;
}

// Looks at direct children only and stops at the first active one with an enabled Text, even if
// that text is empty; no such child gives nullopt.
std::optional<std::string> CaptionOf(const GameObject& button) {
    for (Transform* c : button.transform.children()) {
        const GameObject& child = c->gameObject();
        if (!child.activeInHierarchy()) continue;
        if (auto* t = child.GetComponent<Text>(); t && t->enabled) return t->text;
    }
    return std::nullopt;
}
}  // namespace

std::optional<Canvas::WindowRect> UiSnapshot::RectOf(const GameObject& g) {
    auto* rt = g.GetComponent<RectTransform>();
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    // The canvas's own object gets no rectangle, just as Shown never reports it as shown.
    if (!rt || !canvas || &canvas->gameObject() == &g) return std::nullopt;
    return canvas->ToWindow(rt->DrawnRect());
}

bool UiSnapshot::Shown(const GameObject& g) {
    if (!g.activeInHierarchy()) return false;
    auto* rt = g.GetComponent<RectTransform>();
    if (const Canvas* canvas = rt ? rt->canvas() : nullptr) {
        if (&canvas->gameObject() == &g || !PaintsSomething(g) || rt->HiddenInHierarchy()) return false;
        return Inside(canvas->ToWindow(rt->DrawnRect()), *canvas);
    }
    return DrawsInWorld(g) && InView(g.scene(), g.transform.position());
}

std::vector<UiSnapshot::Item> UiSnapshot::ButtonsAndLabels(const Scene& scene) {
    std::vector<Item> out;
    for (GameObject* g : scene.ui.DrawOrder()) {
        bool button = g->GetComponent<Button>() != nullptr, label = g->GetComponent<Text>() != nullptr;
        if (!(button || label) || !Shown(*g)) continue;
        Item item{g, *RectOf(*g), std::nullopt};
        // An object that is both button and label is listed once, with its own text rather than a
        // child's.
        if (label) item.text = g->GetComponent<Text>()->text;
        else item.text = CaptionOf(*g);
        out.push_back(item);
    }
    return out;
}
