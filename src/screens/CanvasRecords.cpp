#include "screens/CanvasRecords.h"

#include <algorithm>

#include "game/GameControl.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "scene/BuildSettings.h"
#include "screens/RecordsReply.h"
#include "services/Prefs.h"

namespace {
void SetHeight(GameObject& g, float y) {
    Vec3 p = g.transform.position();
    g.transform.SetPosition({p.x, y, p.z});
}

void MoveToward(Text* label, Vec3 target, float t) {
    Transform& tr = label->transform();
    tr.SetPosition(Vec3::Lerp(tr.position(), target, t));
}
}  // namespace

void CanvasRecords::ResetClassState() {
    Instance = nullptr;
    baseUrl.clear();
    sendFirst = nullptr;
    stillSending = nullptr;
}

void CanvasRecords::Awake() { Instance = this; }

float CanvasRecords::PanelTop() const {
    auto* rect = gameObject().GetComponent<RectTransform>();
    return rect ? rect->CanvasRect().y1 : 0;
}

void CanvasRecords::OnEnable() {
    if (Posiciones_Y.empty()) return;
    // The rows go home before new data arrive; "home" follows the panel
    // should it stand elsewhere than on the first frame.
    float shift = PanelTop() - panelTopAtStart_;
    for (std::size_t r = 0; r < Posiciones_Y.size(); ++r) {
        SetHeight(Nombres[r]->gameObject(), Posiciones_Y[r] + shift);
        SetHeight(Puntos[r]->gameObject(), Posiciones_Y[r] + shift);
    }
    SetHeight(*Flechas, Nombres[9]->transform().position().y);
}

void CanvasRecords::Start() {
    for (Text* nombre : Nombres) Posiciones_Y.push_back(nombre->transform().position().y);
    panelTopAtStart_ = PanelTop();
    gameObject().SetActive(false);
}

std::string CanvasRecords::UrlFor(const std::string& nombre, int puntos) {
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The score is never negative; a damaged store must not send a sign.
    return base + std::string(BuildSettings::kRecordsPath) + "?nombre=" + HttpClient::EscapeQueryValue(nombre) +
           "&puntos=" + std::to_string(std::max(puntos, 0));
}

void CanvasRecords::Fallar(const std::string& error) {
    if (tx_avisos) tx_avisos->text = RecordsReply::Printable(error, 200);
    gameObject().SetActive(false);
}

std::shared_ptr<HttpRequest> CanvasRecords::Enviar(const std::string& nombre, int best, std::string& error) {
    HttpClient* http = services().http;
    std::shared_ptr<HttpRequest> request;
    if (!http)
        error = "Records unavailable: this build has no network client";
    else if (baseUrl.empty())
        error = "Records unavailable: no records server address";
    else if (!(request = http->Get(UrlFor(nombre, best))))
        error = "Records unavailable: the request could not be sent";
    return request;
}

Routine CanvasRecords::GetDatos() {
    const int mine = ++peticion_;
    const std::string nombre = store().GetString(Prefs::nombre);
    const int best = Prefs::BestScore(store());
    if (tx_avisos) tx_avisos->text.clear();
    if (sendFirst) {
        sendFirst();
        while (stillSending && stillSending()) {
            co_await NextFrame();
            if (mine != peticion_) co_return;  // a newer press waits for them itself
        }
    }
    std::string error;
    std::shared_ptr<HttpRequest> request = respuesta = Enviar(nombre, best, error);
    // Even a request that could not go out fails on a later frame, as any other does.
    do co_await NextFrame();
    while (request && !request->IsDone());
    if (mine != peticion_) co_return;  // a newer press sent its own request
    if (request && !request->Succeeded()) error = request->Error().empty() ? "Records request failed" : request->Error();
    if (!error.empty()) {
        Fallar(error);
        // The reason stays while the notice that shows it is up, and no longer:
        // later notices share the panel.
        while (tx_avisos && tx_avisos->gameObject().activeInHierarchy()) co_await NextFrame();
        if (mine == peticion_ && tx_avisos) tx_avisos->text.clear();
        co_return;
    }
    LlenarTabla(request->Body(), nombre, best);
    if (GameControl::Open_Records) GameControl::Open_Records();
    StartRoutine(EsperaAnimar());
}

void CanvasRecords::LlenarTabla(const std::string& body, const std::string& nombre, int best) {
    std::vector<RecordsReply::Entry> entries = RecordsReply::Entries(body);
    std::size_t k = 0;
    for (const RecordsReply::Entry& e : entries) {
        if (k >= Nombres.size() || k >= Puntos.size()) break;
        Nombres[k]->text = RecordsReply::Printable(e.nombre);
        Puntos[k]->text = RecordsReply::Printable(e.puntos);
        // The player's own entry is written over by the next one.
        if (e.nombre != nombre) ++k;
    }
    // A full table's rows that the player's own entries left unwritten keep
    // what they showed. A table of fewer than ten players has no one for the
    // places below its last: those are emptied rather than show an older table.
    if (entries.size() < RecordsReply::kPlaces) {
        for (std::size_t r = k; r + 1 < Nombres.size() && r + 1 < Puntos.size(); ++r) {
            Nombres[r]->text.clear();
            Puntos[r]->text.clear();
        }
    }
    Nombres[9]->text = RecordsReply::Printable(nombre);
    Puntos[9]->text = std::to_string(best);
}

Routine CanvasRecords::EsperaAnimar() {
    co_await Wait(1);
    StartRoutine(Animar(8));
}

bool CanvasRecords::FilaVacia(int row) const { return Nombres[row]->text.empty() && Puntos[row]->text.empty(); }

void CanvasRecords::PasoMovimiento(int index, Vec3 origenNombre, Vec3 destinoNombre, Vec3 origenPuntos,
                                   Vec3 destinoPuntos) {
    float t = Mathf::Clamp01(5 * Time::deltaTime);
    MoveToward(Nombres[9], destinoNombre, t);
    MoveToward(Nombres[index], origenNombre, t);
    MoveToward(Puntos[9], destinoPuntos, t);
    MoveToward(Puntos[index], origenPuntos, t);
    SetHeight(*Flechas, Nombres[9]->transform().position().y);
}

Routine CanvasRecords::Animar(int index) {
    // An empty place is no one to beat; points that are not a number cannot be compared.
    if (!FilaVacia(index)) {
        auto jugador = RecordsReply::ParsePoints(Puntos[9]->text);
        auto fila = RecordsReply::ParsePoints(Puntos[index]->text);
        if (!jugador || !fila || *jugador < *fila) co_return;
    }
    if (GameControl::playEfectoClick) StartRoutine(GameControl::playEfectoClick(Flechas->transform));
    const Vec3 origenNombre = Nombres[9]->transform().position();
    const Vec3 destinoNombre = Nombres[index]->transform().position();
    const Vec3 origenPuntos = Puntos[9]->transform().position();
    const Vec3 destinoPuntos = Puntos[index]->transform().position();
    float i = 0;
    PasoMovimiento(index, origenNombre, destinoNombre, origenPuntos, destinoPuntos);
    co_await NextFrame();
    for (;;) {
        i += Time::deltaTime;
        if (i > kStepSeconds) break;
        PasoMovimiento(index, origenNombre, destinoNombre, origenPuntos, destinoPuntos);
        co_await NextFrame();
    }
    if (index > 0 && !GameControl::animandoCanvas) StartRoutine(Animar(index - 1));
}
