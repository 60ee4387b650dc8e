#pragma once
#include <string>

#include "platform/Component.h"

class Text;

// The maker's web site, a mail to the maker, the game's store page and the
// Android share sheet.
class CanvasCreditos : public Component {
public:
    CanvasCreditos();

    std::string url_store;     // the game's own store page
    std::string nombre_juego;  // the game's display name
    Text* tx_compartir = nullptr;
    Text* tx_valorar = nullptr;

    void Start() override;

    void Web(Transform& pos);
    void Email(Transform& pos);
    void ValorarApp(Transform& pos);
    void Compartir(Transform& pos);

    static constexpr const char* kShareTitle = "Share Via";

private:
    void Pulsado(Transform& pos);
    void AbrirURL(const std::string& url);
    void IntentCompartir();
};
