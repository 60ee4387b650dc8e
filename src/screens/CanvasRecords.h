#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class HttpRequest;
class Text;

// The online records table: sends the player's name and best score, fills
// ten rows with the reply and lets the player row climb past every row whose
// points it equals or beats.
class CanvasRecords : public Component {
public:
    GameObject* Flechas = nullptr;   // the arrow marker beside the player row
    std::vector<Text*> Nombres;      // row 0 (the best) .. row 9 (the player)
    std::vector<Text*> Puntos;
    Text* tx_avisos = nullptr;       // where a failed request says why
    std::vector<float> Posiciones_Y; // home height of each row, taken on the first frame

    static inline CanvasRecords* Instance = nullptr;
    // The records server: scheme, host and optional port, set by the app.
    static inline std::string baseUrl;
    // Set by the app: sends what must reach the table before it is asked (the
    // recorded games it has yet to play again), and says whether any is still
    // on its way; the table's request waits for them, a frame at a time.
    static inline std::function<void()> sendFirst;
    static inline std::function<bool()> stillSending;
    static void ResetClassState();

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    Routine GetDatos();
    Routine EsperaAnimar();
    Routine Animar(int index);

    // The request's address for this name and score.
    static std::string UrlFor(const std::string& nombre, int puntos);
    static constexpr float kStepSeconds = 0.5f;

private:
    void LlenarTabla(const std::string& body, const std::string& nombre, int best);
    std::shared_ptr<HttpRequest> Enviar(const std::string& nombre, int best, std::string& error);
    void Fallar(const std::string& error);
    void PasoMovimiento(int index, Vec3 origenNombre, Vec3 destinoNombre, Vec3 origenPuntos, Vec3 destinoPuntos);
    bool FilaVacia(int row) const;
    float PanelTop() const;

    std::shared_ptr<HttpRequest> respuesta;
    int peticion_ = 0;        // the newest request; an older reply is dropped
    float panelTopAtStart_ = 0;
};
