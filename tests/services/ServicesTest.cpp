// Texts, the sound switch and volumes, and adverts, on the whole game.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "platform/AudioSource.h"
#include "services/HouseAdverts.h"
#include "services/Idiomas.h"
#include "services/Publicidad.h"
#include "services/SoundManager.h"

// Catalan and Portuguese are here because they are close to Spanish: they must still get English,
// as must an unknown language.
TEST(Texts, LanguageFromTheSystemSpanishOnlyForSpanish) {
    struct Case {
        SystemLanguage language;
        const char* cargando;
    };
    for (Case c : {Case{SystemLanguage::Spanish, "Cargando ..."}, Case{SystemLanguage::English, "Loading ..."},
                   Case{SystemLanguage::Catalan, "Loading ..."}, Case{SystemLanguage::Portuguese, "Loading ..."},
                   Case{SystemLanguage::Unknown, "Loading ..."}}) {
        // The text lookup is static and answers for the game now running, so each case builds a
        // game of its own.
        TestGame g(TestGame::Options{.language = c.language});
        EXPECT_EQ(Idiomas::GetString("cargando"), c.cargando) << static_cast<int>(c.language);
    }
}

TEST(Texts, VillageNoticeInBothLanguagesAlsoForAnEmptyName) {
    {
        // The inner block ends this Spanish game before the next one is built.
        TestGame g(TestGame::Options{.language = SystemLanguage::Spanish});
        EXPECT_EQ(Idiomas::GetAldeaDestruida("Bramblecot"), "Aldea Bramblecot\nDestruida");
        // An empty name is put in like any other, so the space beside it stays: "Aldea " and then
        // the line break.
        EXPECT_EQ(Idiomas::GetAldeaDestruida(""), "Aldea \nDestruida");
    }
    // Default options give the English texts.
    TestGame g;
    EXPECT_EQ(Idiomas::GetAldeaDestruida("Bramblecot"), "Bramblecot Village\nDestroyed");
    EXPECT_EQ(Idiomas::GetAldeaDestruida(""), " Village\nDestroyed");
}

TEST(Texts, CaptionsKeepTheirLineBreaksAndSpacesAndMissingKeysRaise) {
    TestGame g;
    // The line breaks and the 18 spaces are part of the stored caption, so trimming the texts on
    // loading would break this.
    EXPECT_EQ(Idiomas::GetString("cj_sonido"), "\n" + std::string(18, ' ') + "Turn on/off sounds\n\n");
    EXPECT_EQ(Idiomas::GetString("cj_fuego"),
              std::string(18, ' ') + "Pres or hold to attack\n" + std::string(18, ' ') + "(in-game)\n");
    EXPECT_EQ(Idiomas::GetString("cj_botones"), "\nButtons");
    EXPECT_EQ(Idiomas::GetString("Emberkeep"), "Sandbox where you drive a dragon");
    // A misspelt key must raise, not yield an empty caption that could go unnoticed on screen.
    EXPECT_THROW(Idiomas::GetString("no_such_key"), std::out_of_range);
}

// The game's own texts beside the table's rows: each in both languages, and
// the table holds exactly its 42 rows and these.
TEST(Texts, TheGamesOwnTextsInBothLanguages) {
    struct Row {
        const char* key;
        const char* es;
        const char* en;
    };
    // Names in braces such as {mas} are expected back exactly as written: GetString does not fill
    // them in.
    const Row rows[] = {
        {"gameover_titulo", "FIN DEL JUEGO", "GAME OVER"},
        {"gameover_puntos", "Puntos", "Score"},
        {"gameover_mejor", "Mejor", "Best"},
        {"gameover_record", "¡Nuevo récord!", "New best!"},
        {"gameover_aldeas", "Aldeas destruidas", "Villages destroyed"},
        {"pausa", "PAUSA", "PAUSED"},
        {"pista_velocidad", "Arrastra la barra para volar", "Drag the slider to fly"},
        {"pista_velocidad_tecla", "Pulsa {mas} para volar", "Press {mas} to fly"},
        {"cj_tactil", "Pantalla táctil", "Touch screen"},
        {"cj_tactil_lista",
         "Dirección: el joystick, abajo a la izquierda\nFuego: mantén el botón de la llama\n"
         "Velocidad: la barra de abajo\nPausa: el botón de arriba a la derecha",
         "Steer: the joystick, lower left\nFire: hold the flame button\n"
         "Speed: the slider at the bottom\nPause: the button at the top right"},
        {"cj_teclado", "Teclado", "Keyboard"},
        {"cj_teclado_lista",
         "Dirección: {izquierda} {derecha} {arriba} {abajo}\nFuego: mantén {fuego}\n"
         "Velocidad: {menos} y {mas}, rueda del ratón\nPausa y volver: {pausa}\nMenús: Tab y flechas, Intro o Espacio",
         "Steer: {izquierda} {derecha} {arriba} {abajo}\nFire: hold {fuego}\n"
         "Speed: {menos} and {mas}, mouse wheel\nPause and back: {pausa}\nMenus: Tab and arrows, Enter or Space"},
        {"cj_mando", "Mando", "Gamepad"},
        {"cj_mando_lista",
         "Dirección: stick izquierdo, {izquierda} {derecha} {arriba} {abajo}\nFuego: mantén {fuego}\n"
         "Velocidad: {menos} y {mas}\nPausa: {pausa}, volver: B\nMenús: cruceta, A",
         "Steer: left stick, {izquierda} {derecha} {arriba} {abajo}\nFire: hold {fuego}\n"
         "Speed: {menos} and {mas}\nPause: {pausa}, back: B\nMenus: d-pad, A"},
        {"hud_teclas", "{fuego} fuego   {menos} {mas} velocidad   {pausa} pausa",
         "{fuego} fire   {menos} {mas} speed   {pausa} pause"},
        {"tecla_espacio", "Espacio", "Space"},
        {"tecla_intro", "Intro", "Enter"},
        {"mando_cruceta", "Cruceta", "D-pad"},
        {"bt_controles", "Controles", "Controls"},
        {"teclas_titulo", "Controles", "Controls"},
        {"pantalla_completa", "Pantalla completa", "Fullscreen"},
        {"teclas_por_defecto", "Por defecto", "Defaults"},
        {"pulsa_tecla", "Pulsa una tecla", "Press a key"},
        {"pulsa_boton", "Pulsa un botón", "Press a button"},
        {"accion_izquierda", "Girar a la izquierda", "Turn left"},
        {"accion_derecha", "Girar a la derecha", "Turn right"},
        {"accion_arriba", "Arriba", "Up"},
        {"accion_abajo", "Abajo", "Down"},
        {"accion_fuego", "Aliento", "Breath"},
        {"accion_mas", "Más velocidad", "Speed up"},
        {"accion_menos", "Menos velocidad", "Slow down"},
        {"accion_pausa", "Pausa", "Pause"},
    };
    for (SystemLanguage language : {SystemLanguage::Spanish, SystemLanguage::English}) {
        TestGame g(TestGame::Options{.language = language});
        for (const Row& row : rows)
            EXPECT_EQ(Idiomas::GetString(row.key), language == SystemLanguage::Spanish ? row.es : row.en) << row.key;
        // Rows from either end of the original table are still there, unchanged.
        EXPECT_EQ(Idiomas::GetString("asunto_email"),
                  language == SystemLanguage::Spanish ? "Me gusta este juego" : "I like this game");
        // A text added to the game without a row here makes this count fail, and so does a lost
        // one. Add the row together with the text.
        EXPECT_EQ(g.Get<Idiomas>("GameControl")->Lenguages.size(), 42u + std::size(rows));
    }
}

namespace {
// Reads Instance again at each call, so no test holds on to the manager of an earlier TestGame.
SoundManager& Sound() { return *SoundManager::Instance; }
}  // namespace

// Only the stored value 1 means on. The values 2 and -1 guard against a test for "not zero", which
// would take them as on.
TEST(Sound, SwitchOffSilencesEverySoundCallAndAnyOtherValueCountsAsOff) {
    for (int volumen : {0, 2, -1}) {
        TestGame g;
        g.Step();
        // The switch changes after the game has started, so this passes only if the sound calls
        // look at the store when they are made.
        g.store->SetInt("volumen", volumen);
        // The result is dropped on purpose: taking it empties the record of sounds played so far,
        // so the check below sees only what follows.
        g.Sounds();
        Sound().PlaySound(Sounds::boton);
        EXPECT_TRUE(g.Sounds().empty()) << volumen;
        // PlaySoundFuego has to leave before it picks a clip; comparing the clip catches a version
        // that swaps it and merely does not play.
        auto clipBefore = Sound().audioSource_LanzarFuego->clip();
        Sound().PlaySoundFuego(Sound_fuego::sonico);
        EXPECT_EQ(Sound().audioSource_LanzarFuego->clip(), clipBefore) << "the breath clip stays";
        EXPECT_FALSE(Sound().audioSource_LanzarFuego->isPlaying());
    }
}

// The switch guards stopping and pausing as well as playing. Sounds already running when it goes
// off therefore carry on, even if the game then asks for them to stop.
TEST(Sound, WithTheSwitchOffStopAndPauseDoNothing) {
    TestGame g;
    g.Step();
    Sound().PlaySoundFuego(Sound_fuego::fuego);
    ASSERT_TRUE(Sound().audioSource_LanzarFuego->isPlaying());
    ASSERT_TRUE(Sound().audioSource->isPlaying());
    // Written straight to the store, without telling the SoundManager, so nothing else has a
    // chance to silence the two players.
    g.store->SetInt("volumen", 0);
    Sound().StopSoundFuego();
    Sound().PausarSoundAmbiente();
    EXPECT_TRUE(Sound().audioSource_LanzarFuego->isPlaying());
    EXPECT_TRUE(Sound().audioSource->isPlaying());
}

TEST(Sound, VolumesStoredAndAppliedToTheirOwnPlayers) {
    TestGame g;
    g.Step();
    // These are the volumes of a game with nothing stored: 0.1 for ambient and 0.5 for the breath.
    EXPECT_FLOAT_EQ(Sound().audioSource->volume(), 0.1f);
    EXPECT_FLOAT_EQ(Sound().audioSource_LanzarFuego->volume(), 0.5f);
    // The notices volume also governs the breath player, which changes at once, while the ambient
    // player keeps its 0.1.
    Sound().VolumenSoundAvisos(0);
    EXPECT_FLOAT_EQ(g.store->GetFloat("volumenAvisos"), 0);
    EXPECT_FLOAT_EQ(Sound().audioSource_LanzarFuego->volume(), 0);
    EXPECT_FLOAT_EQ(Sound().audioSource->volume(), 0.1f);
    Sound().VolumenSoundAmbiente(0.7f);
    EXPECT_FLOAT_EQ(g.store->GetFloat("volumenAmbiente"), 0.7f);
    EXPECT_FLOAT_EQ(Sound().audioSource->volume(), 0.7f);
    // Clears what was recorded before, so that exactly the two notices below are counted.
    g.Sounds();
    Sound().PlaySound(Sounds::quemar);
    Sound().PlaySound(Sounds::quemar);
    auto shots = g.audio.TakeOneShots();
    ASSERT_EQ(shots.size(), 2u) << "two notices in one frame both sound";
    // The 0 comes from VolumenSoundAvisos(0) above; the later ambient change to 0.7 must not reach
    // the notices.
    EXPECT_FLOAT_EQ(shots[0].volume, 0) << "notices read the stored volume at each call";
}

TEST(Sound, AmbientStartsOnlyWithTheSwitchOn) {
    for (int volumen : {1, 0}) {
        // The switch has to be in the store before the game is built, because the ambient sound is
        // started, or not, as the game starts up.
        auto store = std::make_shared<MemoryStore>();
        store->SetInt("volumen", volumen);
        TestGame g(TestGame::Options{}, store);
        g.Step();
        EXPECT_EQ(Sound().audioSource->isPlaying(), volumen == 1);
    }
}

// An advert takes about 1 s to arrive, so after a single step there is none. The request to show
// is dropped, not kept waiting: 3 s later an advert is loaded, yet none has been shown.
TEST(Adverts, AnOpeningBeforeTheFirstAdvertArrivedShowsNothingThenOrLater) {
    TestGame g;
    g.Step();
    Publicidad::MostrarPublicidad();
    g.StepSeconds(3);
    EXPECT_EQ(g.ads.ShownCount(), 0);
    EXPECT_TRUE(g.ads.AnyLoaded());
}

TEST(Adverts, AClosedAdvertIsDestroyedAndANewOneRequested) {
    TestGame g;
    // Just past the 1 s an advert needs to arrive.
    g.StepSeconds(1.2);
    ASSERT_TRUE(g.ads.AnyLoaded());
    Publicidad::MostrarPublicidad();
    EXPECT_EQ(g.ads.ShownCount(), 1);
    EXPECT_TRUE(g.Active("Canvas_Publicidad"));
    // Showing uses up the loaded advert, and no new one is requested while it is open.
    EXPECT_FALSE(g.ads.AnyLoaded());
    Publicidad::MostrarPublicidad();
    EXPECT_EQ(g.ads.ShownCount(), 1) << "a show with nothing loaded is lost";
    // The advert opened at 1.2 s closes at about 3.2 s, and this step ends at 3.25 s. The next
    // advert is due at about 4.2 s, so none is loaded yet; the step after this one ends at 4.3 s,
    // when it is.
    g.StepSeconds(2.05);
    EXPECT_FALSE(g.Active("Canvas_Publicidad")) << "a headless advert closes itself after 2 s";
    EXPECT_FALSE(g.ads.AnyLoaded());
    g.StepSeconds(1.05);
    EXPECT_TRUE(g.ads.AnyLoaded()) << "the new request arrives 1 s later";
}

TEST(Adverts, WhileAnAdvertShowsTapsReachNothingBeneathIt) {
    TestGame g;
    g.ToMenu();
    Publicidad::MostrarPublicidad();
    // Stops the test here if no advert opened, since the clicks below would then prove nothing.
    ASSERT_EQ(g.ads.ShownCount(), 1);
    // Click has to respect what lies on top: the advert covers the button, so the press must not
    // get through.
    g.Click("BtPlay");
    EXPECT_EQ(g.TextOf("tx_crono"), "00:00") << "play was not pressed";
    g.Click("BtCerrarPublicidad");
    EXPECT_FALSE(g.Active("Canvas_Publicidad"));
    // The same click now starts the game and the clock shows 02:30, which proves that the advert
    // was what blocked it before.
    g.Click("BtPlay");
    EXPECT_EQ(g.TextOf("tx_crono"), "02:30");
}
