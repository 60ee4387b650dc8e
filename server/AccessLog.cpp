/*
 * Turns a request's entry, or a notice of the server's own, into one line of text on a file
 * descriptor. Entries pass through Format, which cuts the long fields and escapes the text ones;
 * notices are escaped whole; both end in WriteLine. The object holds just a flag and a descriptor,
 * and its methods change neither.
 */
#include "AccessLog.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "NameRules.h"
#include "Utf8.h"

namespace records {
namespace {

void AppendHexByte(std::string* out, unsigned char byte) {
    // Backslash, x, two digits and the closing zero fill the five bytes exactly.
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

std::string FormatTime(std::chrono::system_clock::time_point when) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    // Whole seconds go to the calendar and the rest becomes the fraction: 1500 ms gives second 1
    // and ".500Z".
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[40];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(buffer + n, sizeof buffer - n, ".%03dZ", static_cast<int>(millis % 1000));
    return buffer;
}

}  // namespace

AccessLog::AccessLog(bool enabled, int fd) : enabled_(enabled), fd_(fd) {}

void AccessLog::Write(const AccessLogEntry& entry) const {
    if (enabled_) WriteLine(Format(entry));
}

void AccessLog::Notice(std::string_view text) const {
    if (enabled_) WriteLine("emberkeep-records: " + Escape(text));
}

std::string AccessLog::Format(const AccessLogEntry& entry) {
    std::string line = FormatTime(entry.when);
    line += ' ';
    line += Escape(entry.client);
    line += ' ';
    // Cut comes before Escape, so the limit counts raw bytes and no escape is split; the written
    // field can be longer than its limit. An empty method becomes "-" to keep the later columns in
    // place.
    line += entry.method.empty() ? "-" : Escape(Cut(entry.method, kMethodBytes));
    line += ' ';
    line += Escape(Cut(entry.path, kPathBytes));
    line += ' ';
    line += entry.status ? std::to_string(entry.status) : "-";
    line += ' ';
    line += FormatDuration(entry.duration);
    if (!entry.name.empty()) line += " name=\"" + Escape(Cut(entry.name, kNameBytes)) + '"';
    // Tests presence, not value: a score of 0 is still logged.
    if (entry.points) line += " points=" + std::to_string(*entry.points);
    if (!entry.detail.empty()) line += " detail=\"" + Escape(Cut(entry.detail, kDetailBytes)) + '"';
    return line;
}

std::string AccessLog::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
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
        // Advances by one byte even for a longer control character: its remaining bytes no longer
        // decode on their own, so each comes back here and gets its own \xHH.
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

std::string AccessLog::Cut(std::string_view text, std::size_t maxBytes) { return utf8::Cut(text, maxBytes); }

void AccessLog::WriteLine(std::string line) const {
    line += '\n';
    // One write per line: lines from different worker threads never interleave.
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        // A signal before anything was written is no failure, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        // Any other failure drops the rest of the line silently; the caller is not told.
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace records
