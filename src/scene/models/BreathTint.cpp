#include "scene/models/BreathTint.h"

#include "platform/Material.h"
#include "platform/ParticleSystem.h"
#include "scene/models/SkinTextures.h"
#include "screens/CanvasApariencia.h"

const Material* BreathTint::Source() const {
    if (source) return source.get();
    return CanvasApariencia::Instance ? CanvasApariencia::Instance->Fuego_MaterialReal.get() : nullptr;
}

void BreathTint::Update() {
    const Material* material = Source();
    auto* flames = gameObject().GetComponent<ParticleSystem>();
    if (!material || !flames) return;
    auto picture = material->GetTexture("_MainTex");
    if (!picture || (picture.get() == shown_ && picture->version == version_)) return;
    shown_ = picture.get();
    version_ = picture->version;
    SkinTextures::BreathColours c = SkinTextures::ColoursOf(*picture);
    flames->startColor = {c.core.r, c.core.g, c.core.b, flames->startColor.a};
    flames->endColor = {c.flame.r, c.flame.g, c.flame.b, 0};
}
