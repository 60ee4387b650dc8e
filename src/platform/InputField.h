#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Selectable.h"

class Text;

// A single-line text entry with a character limit (in characters, not bytes)
// and a hint shown while it is empty.
class InputField : public Selectable {
public:
    int characterLimit = 0;  // 0: no limit
    Text* textComponent = nullptr;  // shows the text
    Text* placeholder = nullptr;    // the hint
    std::vector<std::function<void(const std::string&)>> onValueChanged;

    const std::string& text() const { return text_; }
    // Replaces the text, cut to the limit; refreshes the labels.
    void SetText(const std::string& t);
    // Appends typed text (UTF-8), within the limit.
    void Type(const std::string& typed);
    void Backspace();
    bool focused() const { return focused_; }
    void SetFocused(bool f) { focused_ = f; }

    void PointerUp(int pointer, Vec2 at, bool over) override;
    void Start() override { Refresh(); }

    static std::size_t CountCharacters(const std::string& utf8);
    static std::string Truncate(const std::string& utf8, std::size_t characters);

private:
    void Refresh();
    std::string text_;
    bool focused_ = false;
};
