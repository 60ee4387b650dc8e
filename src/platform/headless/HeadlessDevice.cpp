/*
 * Chooses a language from the system locale, falling back to English.
 */
#include "platform/headless/HeadlessDevice.h"

#include "platform/SystemLocale.h"

SystemLanguage HeadlessDevice::FromEnvironment() {
    return SystemLocale::Language(SystemLocale::Read()).value_or(SystemLanguage::English);
}
