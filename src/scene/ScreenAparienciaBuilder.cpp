#include "scene/ScreenAparienciaBuilder.h"

#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/Meshes.h"
#include "scene/ScreenPanel.h"
#include "scene/ScreenTextures.h"
#include "screens/CanvasApariencia.h"

namespace {
std::shared_ptr<Material> NamedMaterial(const std::string& name, bool transparent) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->transparent = transparent;
    return m;
}

void BuildPreview(Scene& scene, GameObject* panel, CanvasApariencia& s) {
    s.Dragon_Canvas = NamedMaterial("Dragon_Canvas", false);
    s.Fuego_MaterialCanvas = NamedMaterial("Fuego_MaterialCanvas", true);
    // A stand-in model that carries the preview materials; the panel's art
    // comes later.
    GameObject* dragon = scene.CreateObject("DragonCanvas", panel);
    auto* body = dragon->AddComponent<MeshRenderer>();
    body->mesh = Meshes::Box({2.4f, 1.6f, 6}, Color::White());
    body->material = s.Dragon_Canvas;
    GameObject* breath = scene.CreateObject("FuegoCanvas", dragon);
    breath->transform.localPosition = {0, 0.4f, 3.2f};
    breath->transform.localRotation = Quat::Euler(90, 0, 0);
    auto* flame = breath->AddComponent<MeshRenderer>();
    flame->mesh = Meshes::Cylinder(0.3f, 1.4f, 4, 10, Color::White());
    flame->material = s.Fuego_MaterialCanvas;
    for (int skin = 0; skin < ScreenTextures::kSkins; ++skin) {
        s.Dragon_Texturas.push_back(ScreenTextures::DragonBody(skin));
        s.Fuego_Texturas.push_back(ScreenTextures::DragonBreath(skin));
    }
}

Button* Wired(Scene& scene, GameObject* panel, const char* name, UiKit::Place place, const char* caption, Color face,
              CanvasApariencia* s, void (CanvasApariencia::*handler)(Transform&)) {
    Button* b = UiKit::MakeButton(scene, panel, name, place, caption, face);
    b->onClick.push_back([s, handler, b] { (s->*handler)(b->transform()); });
    return b;
}
}  // namespace

GameObject* ScreenAparienciaBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Apariencia", "AparienciaFondo");
    auto* s = panel->AddComponent<CanvasApariencia>();
    BuildPreview(scene, panel, *s);
    s->tx_nombre_dragon = ScreenPanel::Caption(scene, panel, "tx_nombre_dragon", 0, -160, {700, 70}, 48);
    s->tx_nombre_dragon->bold = true;
    s->tx_nombre_dragon->color = UiKit::kAccent;
    s->tx_bloqueo = ScreenPanel::Caption(scene, panel, "tx_bloqueo", 0, -420, {800, 50}, 28);
    Wired(scene, panel, "BtAparienciaBack", ScreenPanel::Top(-420, -330, {110, 110}), "<", UiKit::kFace, s,
          &CanvasApariencia::BtBackClick);
    Wired(scene, panel, "BtAparienciaNext", ScreenPanel::Top(420, -330, {110, 110}), ">", UiKit::kFace, s,
          &CanvasApariencia::BtNextClick);
    Button* ok = Wired(scene, panel, "GObtCambiar", ScreenPanel::Top(0, -540, {260, 90}), "OK", UiKit::kAccent, s,
                       &CanvasApariencia::OnClick_OK);
    s->GObtCambiar = &ok->gameObject();
    return panel;
}
