/*
 * Assembles the credits panel in code: the card first, then the CanvasCreditos component, then the
 * texts and four link buttons whose clicks run that component's member functions. Widgets get
 * hand-set places for a wide window, and the links get a second set for a tall one. The tall
 * arrangement is worked out from the panel's children, so it is added last.
 */
#include "scene/ScreenCreditosBuilder.h"

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/BuildSettings.h"
#include "scene/ScreenPanel.h"
#include "screens/CanvasCreditos.h"

namespace {
constexpr Vec2 kLinkSize{350, 96};

// A link button with its picture at the left and its caption beside it.
Text* Link(Scene& scene, GameObject* panel, const char* name, float x, float y, Icons::Kind icon,
           const std::string& captionName, const std::string& caption, CanvasCreditos* s,
           void (CanvasCreditos::*handler)(Transform&)) {
    Button* b = UiKit::IconCaptionButton(scene, panel, name, ScreenPanel::Top(x, y, kLinkSize), icon, captionName,
                                         caption, UiKit::kFace);
    // The listener holds plain pointers to the screen and the button, so both must outlive any
    // click.
    b->onClick.push_back([s, handler, b] { (s->*handler)(b->transform()); });
    return b->gameObject().GetComponentInChildren<Text>();
}
}  // namespace

GameObject* ScreenCreditosBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Creditos", "CreditosFondo");
    auto* s = panel->AddComponent<CanvasCreditos>();
    Text* juego = ScreenPanel::Title(scene, panel, "TxCreditosJuego", -152);
    juego->text = std::string(BuildSettings::kGameTitle);
    ScreenPanel::ButtonBadge(scene, panel, "EmblemaCreditos", 0, -268, 120, Icons::Kind::Dragon, UiKit::kFace, true);
    Text* estudio = ScreenPanel::Caption(scene, panel, "TxCreditosEstudio", 0, -362, {800, 44}, 30);
    estudio->text = "Emberforge";
    estudio->bold = true;
    Text* web = ScreenPanel::Caption(scene, panel, "TxCreditosWeb", 0, -402, {800, 34}, 21);
    web->text = std::string(BuildSettings::kMakerWebSite);
    web->color = UiKit::kMuted;
    Link(scene, panel, "BtWeb", -195, -490, Icons::Kind::Web, "BtWebText", "Web", s, &CanvasCreditos::Web);
    Link(scene, panel, "BtEmail", 195, -490, Icons::Kind::Email, "BtEmailText", "E-mail", s, &CanvasCreditos::Email);
    // These two captions start empty and are kept in the screen's fields, while the two links
    // above have fixed text and need no pointer.
    s->tx_valorar = Link(scene, panel, "BtValorar", -195, -610, Icons::Kind::Star, "tx_valorar", "", s,
                         &CanvasCreditos::ValorarApp);
    s->tx_compartir = Link(scene, panel, "BtCompartir", 195, -610, Icons::Kind::Share, "tx_compartir", "", s,
                           &CanvasCreditos::Compartir);
    // Tall: the four links one under another, down the window.
    std::vector<ScreenPanel::Move> column;
    // Centres step by 106 for buttons 96 high, leaving gaps of 10: -680, -786, -892, -998. The
    // last one ends at -1046, just inside the card's spread bottom at -188 - 512 * 1.7 = -1058.4,
    // so a longer column needs a larger spread.
    float y = -680;
    for (const char* link : {"BtWeb", "BtEmail", "BtValorar", "BtCompartir"}) {
        column.push_back({link, ScreenPanel::Top(0, y, kLinkSize)});
        y -= 106;
    }
    ScreenPanel::StackWhenTall(panel, 580, 1.7f, column);
    return panel;
}
