/*
 * Builds the score table and hands its labels to CanvasRecords, which finds them by row index in
 * two parallel lists. Each row is made by BuildRow, and the last one is picked out in the accent
 * colour with the arrow beside it. BuildNoticeLine is a separate, later step, because its text
 * line lives on another panel, the notice box, while the records screen holds the pointer to it.
 */
#include "scene/ScreenRecordsBuilder.h"

#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/TallLayout.h"
#include "platform/Text.h"
#include "scene/ScreenPanel.h"
#include "screens/CanvasRecords.h"

namespace {
// Column centres. With the widths used below, places span -405 to -335, names -320 to 140 and
// points 200 to 400, so the columns do not touch.
constexpr float kPlaceX = -370, kNameX = -90, kPointsX = 300, kArrowX = -440;

void BuildRow(Scene& scene, GameObject* panel, CanvasRecords& records, int row) {
    float y = ScreenRecordsBuilder::kFirstRowY - ScreenRecordsBuilder::kRowStep * static_cast<float>(row);
    // Object names count from 0 and the printed places from 1: row 0 holds "Nombres0" and shows
    // "1.".
    std::string r = std::to_string(row);
    // Stripes and place numbers stay put; the player's labels move past them.
    if (row % 2 == 0)
        UiKit::Plate(scene, panel, "FilaRecords" + r, ScreenPanel::Top(-20, y, {920, ScreenRecordsBuilder::kRowStep - 4}),
                     {1, 0.85f, 0.6f, 0.07f}, 10);
    Text* puesto = ScreenPanel::Caption(scene, panel, "TxPuesto" + r, kPlaceX, y, {70, 42}, 26, Text::Align::Right);
    puesto->text = std::to_string(row + 1) + ".";
    puesto->bold = true;
    puesto->color = row < 3 ? UiKit::kGold : UiKit::kMuted;
    Text* nombre = ScreenPanel::Caption(scene, panel, "Nombres" + r, kNameX, y, {460, 42}, 27, Text::Align::Left);
    Text* puntos = ScreenPanel::Caption(scene, panel, "Puntos" + r, kPointsX, y, {200, 42}, 27, Text::Align::Right);
    nombre->wrap = puntos->wrap = false;
    puntos->bold = true;
    if (row == ScreenRecordsBuilder::kRows - 1) nombre->color = puntos->color = UiKit::kAccent;
    // Appending makes the list index equal the row, so rows must be built in ascending order and
    // once each.
    records.Nombres.push_back(nombre);
    records.Puntos.push_back(puntos);
}
}  // namespace

GameObject* ScreenRecordsBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Records", "RecordsFondo");
    auto* records = panel->AddComponent<CanvasRecords>();
    Text* titulo = ScreenPanel::Title(scene, panel, "TxRecordsTitulo", -152, 400);
    titulo->text = "TOP 10";
    for (float x : {-150.0f, 150.0f})
        UiKit::Icon(scene, panel, x < 0 ? "TrofeoIzquierdo" : "TrofeoDerecho", ScreenPanel::Top(x, -150, {50, 50}),
                    Icons::Kind::Trophy, UiKit::kGold);
    for (int row = 0; row < kRows; ++row) BuildRow(scene, panel, *records, row);
    // The same formula as in BuildRow, for row 9: -222 - 46 * 9 = -636. Change both together or
    // the arrow leaves its row.
    float lastY = kFirstRowY - kRowStep * static_cast<float>(kRows - 1);
    Text* flechas = ScreenPanel::Caption(scene, panel, "Flechas", kArrowX, lastY, {50, 42}, 30);
    flechas->text = "\xE2\x96\xB6";  // a right-pointing triangle
    flechas->color = UiKit::kAccent;
    records->Flechas = &flechas->gameObject();
    return panel;
}

void ScreenRecordsBuilder::BuildNoticeLine(Scene& scene) {
    auto notices = scene.FindAll("Canvas_Avisos");
    auto panels = scene.FindAll("Canvas_Records");
    // Checked before anything is created, so a missing or duplicate panel leaves the scene
    // untouched.
    if (notices.size() != 1 || panels.size() != 1) return;
    // Inside the notice box, under the notice text, so it shows and hides with it.
    Text* line = UiKit::Label(scene, notices.front(), "tx_avisos", ScreenPanel::Top(0, -438, {740, 80}), "", 22,
                              UiKit::kText);
    line->wrap = true;
    // The box may already have its tall arrangement, which knows nothing of a line added now, so
    // the line's tall place is appended by hand. It is narrower but higher, 560 by 110 instead of
    // 740 by 80, giving wrapped text more lines.
    if (auto* tall = notices.front()->GetComponent<TallLayout>()) {
        UiKit::Place p = ScreenPanel::Top(0, -370, {560, 110});
        tall->places.push_back({line->gameObject().GetComponent<RectTransform>(), p.anchorMin, p.anchorMax, p.offsetMin,
                                p.offsetMax});
    }
    if (auto* records = panels.front()->GetComponent<CanvasRecords>()) records->tx_avisos = line;
}
