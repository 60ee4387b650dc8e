#include "platform/Selectable.h"

#include "platform/Scene.h"

void Selectable::OnAttached() { scene().ui.Add(this); }
void Selectable::OnDetached() { scene().ui.Remove(this); }

void Selectable::OnDisable() {
    // A widget hidden under a finger lets go of it.
    if (pressedBy_ >= 0) scene().ui.Release(this);
}
