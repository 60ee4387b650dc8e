/*
 * Holds what clients share whatever their transport: the query-value encoder and a fallback wait
 * that reports no news.
 */
#include "platform/HttpClient.h"

#include <algorithm>
#include <thread>

std::string HttpClient::EscapeQueryValue(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so a byte of 0x80 or more gives a table index of 8 to 15, never a negative one:
    // 0xC3 becomes %C3.
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool HttpClient::Await(std::chrono::milliseconds most) {
    std::this_thread::sleep_for(std::min(most, std::chrono::milliseconds(1)));
    return false;
}
