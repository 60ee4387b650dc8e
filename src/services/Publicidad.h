#pragma once
#include <memory>
#include <string>

#include "platform/AdvertSdk.h"
#include "platform/Component.h"

// Full-screen adverts between moments of play: one advert kept loaded ahead,
// shown only when ready, replaced by a new request as soon as it closes.
class Publicidad : public Component {
public:
    static inline std::unique_ptr<InterstitialAd> interstitial;
    static inline AdvertSdk* sdk = nullptr;
    // The advertising network's id for this game's advert slot (a setting of the build).
    static inline std::string unitId = "emberkeep-interstitial";
    static void ResetClassState();

    static void IniciarPublicidad(AdvertSdk* advertising);
    static void CargarPublicidad();
    static void MostrarPublicidad();
    static void HandleOnAdClosed();
};
