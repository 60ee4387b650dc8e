/*
 * Answers the buttons of the credits panel by opening a web, mail or store address, or by raising
 * Android's share sheet. Each button first goes through Pulsado for its click feedback; the
 * addresses then go to the device service through AbrirURL, while sharing goes through the Android
 * bridge. Where the service is absent, the feedback is all that happens.
 */
#include "screens/CanvasCreditos.h"

#include "game/GameControl.h"
#include "platform/AndroidBridge.h"
#include "platform/Device.h"
#include "platform/HttpClient.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/BuildSettings.h"
#include "services/Idiomas.h"
#include "services/SoundManager.h"

namespace {
constexpr const char* kIntent = "android.content.Intent";
}  // namespace

// The store address is the common prefix followed by the game's package; ValorarApp opens it and
// the share sheet sends it as its text.
CanvasCreditos::CanvasCreditos()
    : url_store(std::string(BuildSettings::kStorePagePrefix) + std::string(BuildSettings::kGamePackage)),
      nombre_juego(BuildSettings::kGameTitle) {}

void CanvasCreditos::Start() {
    tx_compartir->text = Idiomas::GetString("compartir");
    tx_valorar->text = Idiomas::GetString("valorar");
    gameObject().SetActive(false);
}

void CanvasCreditos::Pulsado(Transform& pos) {
    if (GameControl::playEfectoClick) StartRoutine(GameControl::playEfectoClick(pos));
    SoundManager::Instance->PlaySound(Sounds::boton);
}

void CanvasCreditos::AbrirURL(const std::string& url) {
    if (services().device) services().device->OpenURL(url);
}

void CanvasCreditos::Web(Transform& pos) {
    Pulsado(pos);
    AbrirURL(std::string(BuildSettings::kMakerWebSite));
}

void CanvasCreditos::Email(Transform& pos) {
    Pulsado(pos);
    // The title is escaped so that a space or an ampersand in it can't break the mail link or cut
    // the subject short.
    AbrirURL("mailto:" + std::string(BuildSettings::kContactEmail) +
             "?subject=" + HttpClient::EscapeQueryValue(nombre_juego));
}

void CanvasCreditos::ValorarApp(Transform& pos) {
    Pulsado(pos);
    AbrirURL(url_store);
}

void CanvasCreditos::Compartir(Transform& pos) {
    Pulsado(pos);
    IntentCompartir();
}

void CanvasCreditos::IntentCompartir() {
    AndroidBridge* bridge = services().bridge;
    if (!bridge) return;
    std::string asunto = nombre_juego + Idiomas::GetString("asunto_email");
    JavaObject intent = bridge->NewObject(kIntent, {});
    // ACTION_SEND with the type text/plain makes Android offer the apps that accept plain text.
    bridge->CallMethod(intent, "setAction", {bridge->GetStaticField(kIntent, "ACTION_SEND")});
    bridge->CallMethod(intent, "setType", {std::string("text/plain")});
    bridge->CallMethod(intent, "putExtra", {bridge->GetStaticField(kIntent, "EXTRA_SUBJECT"), asunto});
    bridge->CallMethod(intent, "putExtra", {bridge->GetStaticField(kIntent, "EXTRA_TITLE"), nombre_juego});
    bridge->CallMethod(intent, "putExtra", {bridge->GetStaticField(kIntent, "EXTRA_TEXT"), url_store});
    // The chooser is itself an intent wrapping the first one, so it is the chooser that gets
    // started.
    JavaValue chooser = bridge->CallStatic(kIntent, "createChooser", {intent, std::string(kShareTitle)});
    JavaObject activity = bridge->CurrentActivity();
    bridge->CallMethod(activity, "startActivity", {chooser});
}
