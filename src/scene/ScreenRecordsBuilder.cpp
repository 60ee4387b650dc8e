#include "scene/ScreenRecordsBuilder.h"

#include <string>

#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/ScreenPanel.h"
#include "screens/CanvasRecords.h"

namespace {
void BuildRow(Scene& scene, GameObject* panel, CanvasRecords& records, int row) {
    float y = ScreenRecordsBuilder::kFirstRowY - ScreenRecordsBuilder::kRowStep * static_cast<float>(row);
    std::string r = std::to_string(row);
    // The place numbers stay put; the player's labels move past them.
    ScreenPanel::Caption(scene, panel, "TxPuesto" + r, -330, y, {70, 42}, 24, Text::Align::Right)->text =
        std::to_string(row + 1) + ".";
    Text* nombre = ScreenPanel::Caption(scene, panel, "Nombres" + r, -60, y, {440, 42}, 26, Text::Align::Left);
    Text* puntos = ScreenPanel::Caption(scene, panel, "Puntos" + r, 300, y, {200, 42}, 26, Text::Align::Right);
    if (row == ScreenRecordsBuilder::kRows - 1) nombre->color = puntos->color = UiKit::kAccent;
    records.Nombres.push_back(nombre);
    records.Puntos.push_back(puntos);
}
}  // namespace

GameObject* ScreenRecordsBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Records", "RecordsFondo");
    auto* records = panel->AddComponent<CanvasRecords>();
    Text* titulo = ScreenPanel::Caption(scene, panel, "TxRecordsTitulo", 0, -115, {600, 50}, 34);
    titulo->text = "TOP 10";
    titulo->bold = true;
    for (int row = 0; row < kRows; ++row) BuildRow(scene, panel, *records, row);
    float lastY = kFirstRowY - kRowStep * static_cast<float>(kRows - 1);
    Text* flechas = ScreenPanel::Caption(scene, panel, "Flechas", -420, lastY, {50, 42}, 28);
    flechas->text = "\xE2\x96\xB6";  // a right-pointing triangle
    flechas->color = UiKit::kAccent;
    records->Flechas = &flechas->gameObject();
    return panel;
}

void ScreenRecordsBuilder::BuildNoticeLine(Scene& scene) {
    auto notices = scene.FindAll("Canvas_Avisos");
    auto panels = scene.FindAll("Canvas_Records");
    if (notices.size() != 1 || panels.size() != 1) return;
    // Inside the notice box, under the notice text, so it shows and hides with it.
    Text* line = UiKit::Label(scene, notices.front(), "tx_avisos", ScreenPanel::Top(0, -415, {720, 48}), "", 22,
                              UiKit::kText);
    line->wrap = true;
    if (auto* records = panels.front()->GetComponent<CanvasRecords>()) records->tx_avisos = line;
}
