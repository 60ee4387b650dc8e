/*
 * Turns a request's outcome, or a free-form notice, into one escaped line and writes it to a file
 * descriptor. Format lays out the fields in a fixed order, and Write and Notice both end in
 * WriteLine, unless the log is disabled. Long fields are cut before they are escaped, so a cut
 * can't split an escape sequence, and the mark passes through Escape unchanged. The length limits
 * therefore count raw bytes, and the escaped text can be longer.
 */
#include "AccessLog.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "NameRules.h"
#include "Utf8.h"

namespace records {
namespace {

void AppendHexByte(std::string* out, unsigned char byte) {
    // Exactly four characters and the terminator, as in \x1b.
    char buffer[5];
    std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
    *out += buffer;
}

void AppendCodePoint(std::string* out, char32_t codePoint) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u{%04x}", static_cast<unsigned>(codePoint));
    *out += buffer;
}

// Shown as it is: a visible character or the plain space. Controls, bidi
// controls, separators and invisible characters are written as their number.
bool Printable(char32_t codePoint) {
    return codePoint == ' ' || (!names::IsForbidden(codePoint) && !names::IsInvisible(codePoint));
}

std::string FormatDuration(std::chrono::microseconds duration) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3fms", static_cast<double>(duration.count()) / 1000.0);
    return buffer;
}

}  // namespace

AccessLog::AccessLog(bool enabled, int fd) : enabled_(enabled), fd_(fd) {}

void AccessLog::Write(const AccessLogEntry& entry) const {
    if (enabled_) WriteLine(Format(entry));
}

void AccessLog::Notice(std::string_view text) const {
    // Escaped as well, since a line break inside the text would otherwise start a second line.
    if (enabled_) WriteLine("emberkeep-records: " + Escape(text));
}

std::string AccessLog::Format(const AccessLogEntry& entry) {
    std::string line = Escape(entry.client);
    line += ' ';
    // The dash keeps the column filled, so the fields after it don't shift.
    line += entry.method.empty() ? "-" : Escape(Cut(entry.method, kMethodBytes));
    line += ' ';
    line += Escape(Cut(entry.path, kPathBytes));
    line += ' ';
    line += entry.status ? std::to_string(entry.status) : "-";
    line += ' ';
    line += FormatDuration(entry.duration);
    // Quotes inside the value are escaped, so the closing quote is unambiguous.
    if (!entry.name.empty()) line += " name=\"" + Escape(Cut(entry.name, kNameBytes)) + '"';
    if (!entry.detail.empty()) line += " detail=\"" + Escape(entry.detail) + '"';
    return line;
}

std::string AccessLog::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The backslash is escaped too, so that one in the input can't be mistaken for the start
        // of an escape written here.
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const auto decoded = utf8::DecodeAt(text, i);
        if (decoded && !utf8::IsControl(decoded->value) && !Printable(decoded->value)) {
            AppendCodePoint(&out, decoded->value);
            i += decoded->length;
            continue;
        }
        // Moves on by one byte only, so after an invalid byte decoding resumes at the very next
        // one and no valid character behind it is lost.
        if (!decoded || utf8::IsControl(decoded->value)) {
            AppendHexByte(&out, byte);
            ++i;
            continue;
        }
        out.append(text.substr(i, decoded->length));
        i += decoded->length;
    }
    return out;
}

std::string AccessLog::Cut(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // Back to the start of a character, so the cut does not leave half of one.
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // The mark comes on top of maxBytes and names the full size. With a limit of 200 and a
    // two-byte character at bytes 199 and 200, 199 bytes are kept.
    return std::string(text.substr(0, end)) + kCutMark + std::to_string(text.size()) + " bytes]";
}

void AccessLog::WriteLine(std::string line) const {
    line += '\n';
    // One write per line: lines from different worker threads never interleave.
    std::size_t written = 0;
    while (written < line.size()) {
        // A short write is carried on from where it stopped, and an interrupted one is tried
        // again.
        const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // On any other failure the rest of the line is dropped and the caller isn't told.
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace records
