/*
 * Runs one fixed list of makers on a new thread and drops their results, which pays off only
 * because each maker keeps what it made for later callers.
 */
#include "scene/MadeAhead.h"

#include <cstddef>

#include "scene/BuildSettings.h"
#include "scene/DragonPicture.h"
#include "scene/Icons.h"
#include "scene/ScreenTextures.h"
#include "scene/SoundBank.h"
#include "scene/UiKit.h"
#include "scene/models/SkinTextures.h"

MadeAhead::Running MadeAhead::Start() {
    // The lambda captures nothing, so the thread needs no local of Start once that has returned.
    // An exception leaving it would end the program.
    return Running(std::thread([] {
        for (const char* sound : {"ambiente", "electrico", "sonico", "fuego", "boton", "dañoDragon", "quemar", "superado",
                                  "rugido", "muerde", "atacar", "aleteo", "roncar", "cristal", "tick"})
            SoundBank::Make(sound);
        UiKit::Gloss();
        for (Icons::Kind kind : Icons::kAll) Icons::Get(kind);
        for (std::size_t i = 0; i < BuildSettings::kGames.size(); ++i) ScreenTextures::GameCover(static_cast<int>(i));
        SkinTextures::Body(0);
        SkinTextures::Breath(0);
        DragonPicture::FarWingMask();
        DragonPicture::BodyMask();
        DragonPicture::BellyMask();
        DragonPicture::WingMask();
        DragonPicture::Details();
        DragonPicture::BreathMask();
        ScreenTextures::AdvertBanner();
    }));
}
