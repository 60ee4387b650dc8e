#include "scene/ScreenAparienciaBuilder.h"

#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Material.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/DragonPicture.h"
#include "scene/ScreenPanel.h"
#include "scene/models/SkinTextures.h"
#include "scene/ScreenTextures.h"
#include "scene/SkinPreviewLook.h"
#include "screens/CanvasApariencia.h"

namespace {
// The preview stands left of the middle so that its breath has room on the right.
constexpr Vec2 kDragonCentre{-80, -388};
constexpr float kDragonWidth = 470;
constexpr float kBrowseX = 478, kBrowseY = -388;

std::shared_ptr<Material> NamedMaterial(const std::string& name, bool transparent) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->transparent = transparent;
    return m;
}

// One layer of the preview dragon: the preview material seen through a mask.
Image* SkinLayer(Scene& scene, GameObject* parent, const std::string& name, const UiKit::Place& place,
                 const std::shared_ptr<Material>& material, std::shared_ptr<Texture> mask,
                 const DragonPicture::Dress& dress) {
    Image* layer = UiKit::Picture(scene, parent, name, place, Color::White());
    layer->material = material;
    layer->mask = std::move(mask);
    layer->regionMin = dress.regionMin;
    layer->regionMax = dress.regionMax;
    layer->tiling = dress.tiling;
    return layer;
}

// A picture of the dragon textured by the preview materials, which the
// screen re-textures as the player browses: each layer wears the part of
// the skin that dresses that part of the model, and the breath the skin's
// breath colours from its hot heart outwards.
SkinPreviewLook* BuildPreview(Scene& scene, GameObject* panel, CanvasApariencia& s) {
    s.Dragon_Canvas = NamedMaterial("Dragon_Canvas", false);
    s.Fuego_MaterialCanvas = NamedMaterial("Fuego_MaterialCanvas", true);
    for (int skin = 0; skin < ScreenTextures::kSkins; ++skin) {
        s.Dragon_Texturas.push_back(SkinTextures::Body(skin));
        s.Fuego_Texturas.push_back(SkinTextures::Breath(skin));
    }
    float height = kDragonWidth * DragonPicture::kBodyHeight / DragonPicture::kBodyWidth;
    // A shadow on the floor under the dragon.
    UiKit::Plate(scene, panel, "SueloDragon", ScreenPanel::Top(kDragonCentre.x, kDragonCentre.y - height * 0.47f,
                                                             {kDragonWidth * 0.8f, 34}),
                 {0, 0, 0, 0.35f}, 17);
    auto* look = panel->AddComponent<SkinPreviewLook>();
    const UiKit::Place place = ScreenPanel::Top(kDragonCentre.x, kDragonCentre.y, {kDragonWidth, height});
    // The far wing stands behind the body, so it comes before it.
    look->skin.push_back(SkinLayer(scene, panel, "DragonCanvasAlaLejana", place, s.Dragon_Canvas,
                                   DragonPicture::FarWingMask(), DragonPicture::FarWingDress()));
    Image* body = SkinLayer(scene, panel, "DragonCanvas", place, s.Dragon_Canvas, DragonPicture::BodyMask(),
                            DragonPicture::ScalesDress());
    look->skin.push_back(body);
    look->skin.push_back(SkinLayer(scene, &body->gameObject(), "DragonCanvasVientre", UiKit::Fill(), s.Dragon_Canvas,
                                   DragonPicture::BellyMask(), DragonPicture::BellyDress()));
    look->skin.push_back(SkinLayer(scene, &body->gameObject(), "DragonCanvasAla", UiKit::Fill(), s.Dragon_Canvas,
                                   DragonPicture::WingMask(), DragonPicture::WingDress()));
    Image* details = UiKit::Picture(scene, &body->gameObject(), "DragonCanvasDetalles", UiKit::Fill(), Color::White());
    details->sprite = DragonPicture::Details();
    look->details = details;
    // The breath leaves the mouth towards the right.
    float breathW = 270, breathH = breathW * DragonPicture::kBreathHeight / DragonPicture::kBreathWidth;
    Image* breath = UiKit::Picture(
        scene, &body->gameObject(), "FuegoCanvas",
        UiKit::At({DragonPicture::kMouthX, DragonPicture::kMouthY}, {breathW / 2 - 10, 0}, {breathW, breathH}),
        Color::White());
    breath->material = s.Fuego_MaterialCanvas;
    breath->mask = DragonPicture::BreathMask();
    // A line from the breath picture's hot middle out to its rim, drawn along the plume.
    breath->regionMin = {0.5f, 0.46f};
    breath->regionMax = {0.9f, 0.54f};
    breath->textureAlpha = 0;
    look->breath = &breath->gameObject();
    Image* padlock = UiKit::Picture(scene, &body->gameObject(), "CandadoDragon",
                                    UiKit::At({0.55f, 0.45f}, {0, 0}, {108, 108}), UiKit::kPanel);
    padlock->shape = Image::Shape::Circle;
    padlock->outlineColor = UiKit::kPanelRim;
    padlock->outlineWidth = 4;
    UiKit::Icon(scene, &padlock->gameObject(), "CandadoDragonDibujo", UiKit::At({0.5f, 0.5f}, {0, 2}, {62, 62}),
                Icons::Kind::Lock, UiKit::kGold);
    padlock->gameObject().SetActive(false);
    look->padlock = &padlock->gameObject();
    return look;
}

Button* Browse(Scene& scene, GameObject* panel, const char* name, float x, Icons::Kind icon, CanvasApariencia* s,
               void (CanvasApariencia::*handler)(Transform&)) {
    Button* b = UiKit::IconButton(scene, panel, name, ScreenPanel::Top(x, kBrowseY, {100, 100}), icon, UiKit::kFace,
                                  true, 0.56f);
    b->onClick.push_back([s, handler, b] { (s->*handler)(b->transform()); });
    return b;
}
}  // namespace

GameObject* ScreenAparienciaBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Apariencia", "AparienciaFondo");
    auto* s = panel->AddComponent<CanvasApariencia>();
    SkinPreviewLook* look = BuildPreview(scene, panel, *s);
    s->tx_nombre_dragon = ScreenPanel::Title(scene, panel, "tx_nombre_dragon", -152, 700);
    s->tx_bloqueo = ScreenPanel::Caption(scene, panel, "tx_bloqueo", 0, -596, {900, 44}, 28);
    s->tx_bloqueo->color = UiKit::kMuted;
    s->tx_bloqueo->bold = true;
    look->lockText = s->tx_bloqueo;
    Browse(scene, panel, "BtAparienciaBack", -kBrowseX, Icons::Kind::Previous, s, &CanvasApariencia::BtBackClick);
    Browse(scene, panel, "BtAparienciaNext", kBrowseX, Icons::Kind::Next, s, &CanvasApariencia::BtNextClick);
    Button* ok = UiKit::IconButton(scene, panel, "GObtCambiar", ScreenPanel::Top(0, -644, {180, 80}),
                                   Icons::Kind::Check, UiKit::kAccent, false, 0.7f);
    ok->onClick.push_back([s, ok] { s->OnClick_OK(ok->transform()); });
    s->GObtCambiar = &ok->gameObject();
    look->chooseButton = s->GObtCambiar;
    // Where the choose button stands: the mark of the skin already chosen.
    Image* chosen = UiKit::Picture(scene, panel, "DragonElegido", ScreenPanel::Top(0, -644, {72, 72}), UiKit::kGold);
    chosen->shape = Image::Shape::Circle;
    chosen->outlineColor = UiKit::kRim;
    chosen->outlineWidth = 3;
    UiKit::Icon(scene, &chosen->gameObject(), "DragonElegidoDibujo", UiKit::At({0.5f, 0.5f}, {0, 0}, {44, 44}),
                Icons::Kind::Check, UiKit::kRim);
    look->chosenBadge = &chosen->gameObject();
    // Tall: the preview under the name, the browse arrows beside the choose
    // button beneath it, so the breath keeps its room on the right.
    constexpr float kSpread = 2;
    const Vec2 dragon{-110, -620};
    const float height = kDragonWidth * DragonPicture::kBodyHeight / DragonPicture::kBodyWidth;
    const float buttonsY = ScreenPanel::kSpreadTop + (-644 - ScreenPanel::kSpreadTop) * kSpread;
    const UiKit::Place preview = ScreenPanel::Top(dragon.x, dragon.y, {kDragonWidth, height});
    ScreenPanel::StackWhenTall(
        panel, 760, kSpread,
        {{"DragonCanvasAlaLejana", preview},
         {"DragonCanvas", preview},
         {"SueloDragon", ScreenPanel::Top(dragon.x, dragon.y - height * 0.47f, {kDragonWidth * 0.8f, 34})},
         {"BtAparienciaBack", ScreenPanel::Top(-250, buttonsY, {100, 100})},
         {"BtAparienciaNext", ScreenPanel::Top(250, buttonsY, {100, 100})}});
    return panel;
}
