/*
 * Copies or escapes each byte in turn, so the result is up to four times as long.
 */
#include "platform/PrintableBytes.h"

std::string PrintableBytes::Of(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so bytes from 0x80 up still index hex within range.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
