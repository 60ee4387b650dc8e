#pragma once
#include <string>

#include "platform/RecordingAndroidBridge.h"

class Device;

// The share sheet, the desktop way: the shared text (the store address) goes
// on the clipboard and a mail draft opens with the subject and that text.
// The calls are still logged, as on every back end.
class DesktopShare : public RecordingAndroidBridge {
public:
    explicit DesktopShare(Device& device) : device_(device) {}

    // "mailto:?subject=...&body=..." with both values percent-encoded.
    static std::string MailDraft(const std::string& subject, const std::string& body);

protected:
    void OnActivityStarted(const StartedIntent& intent) override;

private:
    Device& device_;
};
