#include "scene/models/BreathTint.h"

#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "scene/models/PixelCanvas.h"
#include "scene/models/SkinTextures.h"
#include "screens/CanvasApariencia.h"

void BreathTint::Start() {
    if (auto* flames = gameObject().GetComponent<ParticleSystem>()) opacity_ = flames->startColor.a;
    if (source) return;
    // Every screen has set itself up by the first frame.
    for (GameObject* panel : scene().FindAll("Canvas_Apariencia"))
        if (auto* screen = panel->GetComponent<CanvasApariencia>()) screen_ = screen;
}

const Material* BreathTint::Source() const {
    if (source) return source.get();
    CanvasApariencia* screen = screen_.get();
    return screen ? screen->Fuego_MaterialReal.get() : nullptr;
}

void BreathTint::Update() {
    const Material* material = Source();
    auto* flames = gameObject().GetComponent<ParticleSystem>();
    auto* look = gameObject().GetComponent<MeshRenderer>();
    if (!material || (!flames && !(look && look->material))) return;
    auto picture = material->GetTexture("_MainTex");
    if (!picture || (picture.get() == shown_ && picture->version == version_)) return;
    shown_ = picture.get();
    version_ = picture->version;
    SkinTextures::BreathColours c = SkinTextures::ColoursOf(*picture);
    // Flames add up where they cross: leave the core some colour so that a
    // thick breath glows in the skin's hue instead of burning out to white.
    Color start = PixelCanvas::Mix(c.core, c.flame, towardsFlame);
    if (flames) {
        flames->startColor = {start.r, start.g, start.b, opacity_ * kOpacity};
        flames->endColor = {c.flame.r * kFlameDimming, c.flame.g * kFlameDimming, c.flame.b * kFlameDimming, 0};
    }
    // A surface of flame glows in the colour whatever the light.
    if (look && look->material) look->material->emission = {start.r, start.g, start.b, 1};
}
