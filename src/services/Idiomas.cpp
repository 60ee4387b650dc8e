/*
 * Fills a bilingual text map and answers lookups from it in the language picked from the device.
 * Awake installs two class-wide functions, reads the system language, then loads two static row
 * lists into the map. Callers such as Teclas go through those functions, which forward to Texto
 * and AldeaDestruida on this instance. Both methods read the same language field, so table texts
 * and composed village messages agree. Texts are available only after Awake has run, because the
 * map starts empty.
 */
#include "services/Idiomas.h"

#include "platform/Device.h"
#include "platform/Scene.h"

// Returns a copy of the text, so a caller may edit the result, as Teclas::Rellenar does with its
// template, without touching the table. Placeholders such as {fuego} come back unfilled, since no
// substitution happens here.
std::string Idiomas::Texto(const std::string& clave) const {
    // The enum value doubles as the column index: es is 0 and en is 1, so "compartir" gives
    // "Compartir" for es and "Share" for en. Reordering the enum or the columns alone would swap
    // the languages. Using at() rather than [] keeps the method const and stops an unknown key
    // from adding an empty row.
    return Lenguages.at(clave)[static_cast<int>(idioma)];
}

// Composed here instead of read from the table because the name sits in a different place in each
// language. For "Roca" the result is "Aldea Roca" over "Destruida", or "Roca Village" over
// "Destroyed". The name is inserted as given, and an empty one still yields the surrounding words.
std::string Idiomas::AldeaDestruida(const std::string& nombre) const {
    if (idioma == Idioma::es) return "Aldea " + nombre + "\nDestruida";
    // Every value other than es ends up here, so English is the fallback, matching the field's
    // initial value.
    return nombre + " Village\nDestroyed";
}

// Running this again picks the language afresh but leaves existing rows as they are, because
// emplace does not overwrite. Both row lists are static and built once, while the map belongs to
// the instance and is filled from them each time.
void Idiomas::Awake() {
    // Both functions capture this instance by pointer, so it must outlive their use, or
    // ResetClassState must clear them first. A later instance's Awake replaces them. They are set
    // before the rows are loaded, so a lookup made before this method finishes could throw for a
    // key not yet inserted.
    GetString = [this](const std::string& clave) { return Texto(clave); };
    GetAldeaDestruida = [this](const std::string& nombre) { return AldeaDestruida(nombre); };
    Device* device = services().device;
    // The null test comes first, so without a device the language is never queried and the result
    // is English. Any system language except Spanish also gives English.
    bool spanish = device && device->GetSystemLanguage() == SystemLanguage::Spanish;
    idioma = spanish ? Idioma::es : Idioma::en;
    // Spanish text first, then English.
    static const std::pair<const char*, std::array<const char*, 2>> rows[] = {
        {"asunto_email", {"Me gusta este juego", "I like this game"}},
        {"compartir", {"Compartir", "Share"}},
        {"valorar", {"Valorar", "Rate"}},
        {"necesario", {"Necesario para los records", "Required for records"}},
        {"maximo", {"Maximo 15 caracteres", "Maximum 15 characters"}},
        {"place_holder", {"Escribe nombre", "Write name"}},
        {"market_titulo", {"Mas Juegos", "More Games"}},
        {"Cindervale", {"Juego sidescroller, donde manejas un dragon", "Sidescroller game, where you drive a dragon"}},
        {"Finmarrow", {"Juego sidescroller, donde manejas un tiburon", "Sidescroller game, where you drive a shark"}},
        {"Kelpwick", {"Juego sidescroller, donde manejas un buzo", "Sidescroller game, where you drive a diver"}},
        {"Tarnpool", {"Sandbox, donde manejas un tiburon", "Sandbox, where you drive a shark"}},
        {"Shoalcraft", {"Hacer figuras con peces", "Make shapes with fish"}},
        {"Orbwarden", {"Salva planetas de la destruccion", "Save planets from destruction"}},
        {"Emberkeep", {"Sandbox donde manejas un dragon", "Sandbox where you drive a dragon"}},
        {"dragon_acido", {"Destruye 2 aldeas, misma partida", "Destroy 2 villages, same game"}},
        {"dragon_sonico", {"Destruye 3 aldeas, misma partida", "Destroy 3 villages, same game"}},
        {"dragon_hielo", {"Destruye 4 aldeas, misma partida", "Destroy 4 villages, same game"}},
        {"dragon_electrico", {"Destruye todas las aldeas", "Destroy all villages"}},
        {"no_name", {"Sin Nombre", "Not Name"}},
        {"vibracion", {"Vibracion", "Vibration"}},
        {"invertir", {"Invertir eje Y", "Invert Y axis"}},
        {"control", {"Selecciona Control", "Select Control"}},
        {"acelerometro", {"Acelerometro", "Accelerometer"}},
        {"ambiente", {"Volumen Ambiente", "Volume Environment"}},
        {"avisos", {"Volumen Avisos", "Volume Notices"}},
        {"cargando", {"Cargando ...", "Loading ..."}},
        {"desbloqueado", {"Desbloqueado", "Unlocked"}},
        {"electrico", {"Electrico", "Electric"}},
        {"hielo", {"Hielo", "Ice"}},
        {"sonico", {"Sonico", "Sonic"}},
        {"acido", {"Acido", "Acid"}},
        {"fuego", {"Fuego", "Fire"}},
        {"cj_titulo", {"Como jugar", "How to play"}},
        {"cj_info", {"\n   Controla a esta formidable bestia para acabar con las aldeas que encuentres en tu camino, en el cual manejas a un dragon y acabas con los habitantes con el poder de tu aliento.\n\n   Ten cuidado, pues no todos los enemigos son inofensivos, algunos se defenderan para acabar contigo.\n\n   Usa el slider para controlar la velocidad del dragon.", "\n   Control this beast to put the end on all villages you find in your path, in which you control a dragon to kill all your enemies with your breath weapon.\n\n   Beware because not all enemies all peasants, some of them will defend themselves and others will come to fight you.\n\n   Use the slider to choose your speed."}},
        {"cj_botones", {"\nBotones", "\nButtons"}},
        {"cj_desarrollador", {"\n                  Desarrollador\n\n", "\n                  Developer\n\n"}},
        {"cj_ayuda", {"\n                  Ayuda\n\n", "\n                  Help\n\n"}},
        {"cj_configurar", {"\n                  Configuracion\n\n", "\n                  Settings\n\n"}},
        {"cj_apariencia", {"\n                  Dragones\n\n", "\n                  Dragons\n\n"}},
        {"cj_sonido", {"\n                  Activa o desactiva sonidos\n\n", "\n                  Turn on/off sounds\n\n"}},
        {"cj_market", {"\n                  Mas juegos\n\n", "\n                  More games\n\n"}},
        {"cj_fuego", {"                  Pulsa o manten pulsado para atacar\n                  (En partida)\n", "                  Pres or hold to attack\n                  (in-game)\n"}},
    };
    // Copies each pair of literals into owned strings, in column order: texts[0] is Spanish,
    // texts[1] English. If a key appeared twice, the first row would win and the later one would
    // be dropped silently, so a changed text belongs in its existing row.
    for (const auto& [key, texts] : rows) Lenguages.emplace(key, std::array<std::string, 2>{texts[0], texts[1]});
    // The game's own rows: the result of a game, pause, the first game's hint
    // and the controls of each device.
    static const std::pair<const char*, std::array<const char*, 2>> ownRows[] = {
        {"gameover_titulo", {"FIN DEL JUEGO", "GAME OVER"}},
        {"gameover_puntos", {"Puntos", "Score"}},
        {"gameover_mejor", {"Mejor", "Best"}},
        {"gameover_record", {"¡Nuevo récord!", "New best!"}},
        {"gameover_aldeas", {"Aldeas destruidas", "Villages destroyed"}},
        {"pausa", {"PAUSA", "PAUSED"}},
        {"pista_velocidad", {"Arrastra la barra para volar", "Drag the slider to fly"}},
        {"pista_velocidad_tecla", {"Pulsa {mas} para volar", "Press {mas} to fly"}},
        // The controls of the device in hand, with the keys or buttons the
        // player has: on the how-to-play screen and along the bottom in flight.
        {"cj_tactil", {"Pantalla táctil", "Touch screen"}},
        {"cj_tactil_lista",
         {"Dirección: el joystick, abajo a la izquierda\nFuego: mantén el botón de la llama\n"
          "Velocidad: la barra de abajo\nPausa: el botón de arriba a la derecha",
          "Steer: the joystick, lower left\nFire: hold the flame button\n"
          "Speed: the slider at the bottom\nPause: the button at the top right"}},
        {"cj_teclado", {"Teclado", "Keyboard"}},
        {"cj_teclado_lista",
         {"Dirección: {izquierda} {derecha} {arriba} {abajo}\nFuego: mantén {fuego}\n"
          "Velocidad: {menos} y {mas}, rueda del ratón\nPausa y volver: {pausa}\nMenús: Tab y flechas, Intro o Espacio",
          "Steer: {izquierda} {derecha} {arriba} {abajo}\nFire: hold {fuego}\n"
          "Speed: {menos} and {mas}, mouse wheel\nPause and back: {pausa}\nMenus: Tab and arrows, Enter or Space"}},
        {"cj_mando", {"Mando", "Gamepad"}},
        {"cj_mando_lista",
         {"Dirección: stick izquierdo, {izquierda} {derecha} {arriba} {abajo}\nFuego: mantén {fuego}\n"
          "Velocidad: {menos} y {mas}\nPausa: {pausa}, volver: B\nMenús: cruceta, A",
          "Steer: left stick, {izquierda} {derecha} {arriba} {abajo}\nFire: hold {fuego}\n"
          "Speed: {menos} and {mas}\nPause: {pausa}, back: B\nMenus: d-pad, A"}},
        {"hud_teclas", {"{fuego} fuego   {menos} {mas} velocidad   {pausa} pausa",
                        "{fuego} fire   {menos} {mas} speed   {pausa} pause"}},
        {"tecla_espacio", {"Espacio", "Space"}},
        {"tecla_intro", {"Intro", "Enter"}},
        {"mando_cruceta", {"Cruceta", "D-pad"}},
        // The controls screen.
        {"bt_controles", {"Controles", "Controls"}},
        {"teclas_titulo", {"Controles", "Controls"}},
        {"pantalla_completa", {"Pantalla completa", "Fullscreen"}},
        {"teclas_por_defecto", {"Por defecto", "Defaults"}},
        {"pulsa_tecla", {"Pulsa una tecla", "Press a key"}},
        {"pulsa_boton", {"Pulsa un botón", "Press a button"}},
        {"accion_izquierda", {"Girar a la izquierda", "Turn left"}},
        {"accion_derecha", {"Girar a la derecha", "Turn right"}},
        {"accion_arriba", {"Arriba", "Up"}},
        {"accion_abajo", {"Abajo", "Down"}},
        {"accion_fuego", {"Aliento", "Breath"}},
        {"accion_mas", {"Más velocidad", "Speed up"}},
        {"accion_menos", {"Menos velocidad", "Slow down"}},
        {"accion_pausa", {"Pausa", "Pause"}},
    };
    // These rows join the same map, so a key already used in the first list would keep its earlier
    // text. The names in braces must match Teclas::Accion exactly and stay untranslated in both
    // columns, since Teclas::Rellenar searches for them literally. With the up arrow bound to
    // "mas", "Press {mas} to fly" becomes "Press ↑ to fly"; a misspelt mark would stay visible on
    // screen.
    for (const auto& [key, texts] : ownRows) Lenguages.emplace(key, std::array<std::string, 2>{texts[0], texts[1]});
}
