/*
 * Turns the villages destroyed in a game into a new skin and times the adverts. Desbloqueos picks
 * at most one skin per game, UnlockSkin stores and announces it, and both paths end by zeroing the
 * village count and queuing OpenAds.
 */
#include "game/GameControl.h"
#include "platform/KeyValueStore.h"
#include "platform/Scene.h"
#include "services/Idiomas.h"
#include "services/Prefs.h"
#include "services/Publicidad.h"
#include "world/Aldeas.h"

namespace {
// True when every village has been destroyed in some game.
bool EveryVillageDestroyed(KeyValueStore& store) {
    if (!Aldeas::Instance) return false;
    for (int i = 0; i < Aldeas::Instance->GetNumeroAldeas(); ++i)
        if (store.GetInt(Prefs::AldeaKey(i)) == 0) return false;
    return true;
}
}  // namespace

// The tests run from the highest count down, as a count of 4 also passes the lower ones. A skin
// already owned falls through to the next: 4 villages with hielo owned but not sonico unlock
// sonico.
void GameControl::Desbloqueos() {
    KeyValueStore& prefs = store();
    if (EveryVillageDestroyed(prefs) && prefs.GetInt(Prefs::dragon_electrico) == 0)
        UnlockSkin(Prefs::dragon_electrico, "electrico");
    else if (aldeas_destruidas_partida >= 4 && prefs.GetInt(Prefs::dragon_hielo) == 0)
        UnlockSkin(Prefs::dragon_hielo, "hielo");
    else if (aldeas_destruidas_partida >= 3 && prefs.GetInt(Prefs::dragon_sonico) == 0)
        UnlockSkin(Prefs::dragon_sonico, "sonico");
    else if (aldeas_destruidas_partida >= 2 && prefs.GetInt(Prefs::dragon_acido) == 0)
        UnlockSkin(Prefs::dragon_acido, "acido");
    else {
        aldeas_destruidas_partida = 0;
        StartRoutine(OpenAds(kResultadoVisto, true));
    }
}

void GameControl::UnlockSkin(const std::string& flagKey, const std::string& nameKey) {
    store().SetInt(flagKey, 1);
    std::string text = "Dragon" + Idiomas::GetString(nameKey) + "\n" + Idiomas::GetString("desbloqueado");
    StartRoutine(Aviso(text));
    aldeas_destruidas_partida = 0;
    // The advert follows as the notice ends.
    StartRoutine(OpenAds(3, true));
}

void GameControl::InitAds() { Publicidad::IniciarPublicidad(services().ads); }

Routine GameControl::OpenAds(float delay_publicidad, bool trasResultado) {
    // Noted before the wait because estado alone cannot reveal a new game: PlayNuevo leaves it at
    // gameover until the camera turn ends, while the counter rises at once.
    const int partida = partidasEmpezadas_;
    // The delay is cut to whole seconds, so 0.8 would wait 0 and 3 waits 3.
    co_await Wait(static_cast<float>(static_cast<int>(delay_publicidad)));
    // A player who has already left the result for a new game is not
    // stopped by an advert in flight.
    if (trasResultado && (estado != Estado::gameover || partidasEmpezadas_ != partida)) co_return;
    Publicidad::MostrarPublicidad();
}
