/*
 * Each frame Update derives a locked flag and a chosen flag from the screen's widgets and pushes
 * them into colours and visibility; a null pointer skips its part.
 */
#include "scene/SkinPreviewLook.h"

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"

bool SkinPreviewLook::Locked() const { return lockText && !lockText->text.empty(); }

void SkinPreviewLook::Update() {
    bool locked = Locked();
    for (Image* layer : skin)
        if (layer) layer->color = locked ? kLockedBody : Color::White();
    if (details) details->color = locked ? kLockedDetails : Color::White();
    if (breath && breath->activeSelf() == locked) breath->SetActive(!locked);
    if (padlock && padlock->activeSelf() != locked) padlock->SetActive(locked);
    // Without a chooseButton this stays false, which keeps the badge hidden.
    bool chosen = !locked && chooseButton && !chooseButton->activeSelf();
    if (chosenBadge && chosenBadge->activeSelf() != chosen) chosenBadge->SetActive(chosen);
}
