/*
 * Edits a UTF-8 string by whole characters and keeps the labels matching it. Type and Backspace
 * both go through SetText, which applies the limit, refreshes and then notifies listeners if the
 * text changed.
 */
#include "platform/InputField.h"

#include "platform/Scene.h"
#include "platform/Text.h"

std::size_t InputField::CountCharacters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string InputField::Truncate(const std::string& s, std::size_t characters) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Cuts where the next character starts: "aéb" limited to 2 stops at byte 3 and gives
            // "aé".
            if (n == characters) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

void InputField::SetText(const std::string& t) {
    std::string cut = characterLimit > 0 ? Truncate(t, static_cast<std::size_t>(characterLimit)) : t;
    if (cut == text_) {
        Refresh();
        return;
    }
    text_ = cut;
    Refresh();
    // A copy, so a handler may add or remove handlers while they are being called.
    auto copy = onValueChanged;
    for (auto& h : copy) h(text_);
}

void InputField::Type(const std::string& typed) { SetText(text_ + typed); }

void InputField::Backspace() {
    if (text_.empty()) return;
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    // i now sits on the last character's lead byte.
    SetText(text_.substr(0, i));
}

void InputField::PointerUp(int, Vec2, bool over) {
    if (over && interactable) scene().ui.Focus(this);
}

void InputField::Refresh() {
    if (textComponent) textComponent->text = text_;
    if (placeholder) placeholder->gameObject().SetActive(text_.empty());
}
