/*
 * Requests an interstitial, shows it only once loaded, and on closing destroys it and asks the
 * same object for the next. IniciarPublicidad must come first; until it creates the advert, the
 * other calls do nothing.
 */
#include "services/Publicidad.h"

void Publicidad::ResetClassState() {
    interstitial.reset();
    sdk = nullptr;
}

void Publicidad::IniciarPublicidad(AdvertSdk* advertising) {
    sdk = advertising;
    if (!sdk) return;
    sdk->Initialize([] {});
    interstitial = sdk->CreateInterstitial(unitId);
    interstitial->OnAdClosed = [] { HandleOnAdClosed(); };
    CargarPublicidad();
}

void Publicidad::CargarPublicidad() {
    if (interstitial) interstitial->LoadAd(AdRequest{});
}

void Publicidad::MostrarPublicidad() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void Publicidad::HandleOnAdClosed() {
    if (!interstitial) return;
    interstitial->Destroy();
    CargarPublicidad();
}
