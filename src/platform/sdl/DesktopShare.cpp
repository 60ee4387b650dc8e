/*
 * Answers an Android send intent with desktop means: the text goes to the clipboard, and the
 * device opens a mail draft.
 */
#include "platform/sdl/DesktopShare.h"

#include <SDL.h>

#include "platform/Device.h"
#include "platform/HttpClient.h"

std::string DesktopShare::MailDraft(const std::string& subject, const std::string& body) {
    return "mailto:?subject=" + HttpClient::EscapeQueryValue(subject) + "&body=" + HttpClient::EscapeQueryValue(body);
}

void DesktopShare::OnActivityStarted(const StartedIntent& intent) {
    // Other intents cause no desktop action here.
    if (intent.action != "android.intent.action.SEND") return;
    auto field = [&intent](const char* key) {
        // A missing extra reads as an empty string, so the draft still opens with that field
        // blank.
        auto it = intent.extras.find(key);
        return it == intent.extras.end() ? std::string() : it->second;
    };
    std::string text = field("android.intent.extra.TEXT");
    std::string subject = field("android.intent.extra.SUBJECT");
    // Without a clipboard (no video subsystem) the mail draft still carries the address.
    if (!text.empty()) SDL_SetClipboardText(text.c_str());
    device_.OpenURL(MailDraft(subject, text));
}
