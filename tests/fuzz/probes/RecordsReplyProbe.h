#pragma once
// What must hold for any body a records server sends the game, whatever its
// bytes. Shared by the fuzz target and the test that replays its regression inputs.
#include <string>
#include <string_view>
#include <vector>

#include "Utf8.h"
#include "screens/RecordsReply.h"

class RecordsReplyProbe {
public:
    // Empty when every property holds, else what broke.
    static std::string Check(std::string_view input) {
        const std::string body(input);
        const auto fields = RecordsReply::Split(body, 2 * RecordsReply::kPlaces);
        if (std::string problem = CheckSplit(body, fields); !problem.empty()) return problem;
        const auto entries = RecordsReply::Entries(body);
        if (entries.size() > RecordsReply::kPlaces) return "more places than the table has";
        if (entries.size() != fields.size() / 2) return "complete pairs were dropped or invented";
        for (std::size_t p = 0; p < entries.size(); ++p) {
            if (entries[p].nombre != fields[2 * p] || entries[p].puntos != fields[2 * p + 1])
                return "place " + std::to_string(p) + " is not the pair of fields sent";
            for (const std::string* raw : {&entries[p].nombre, &entries[p].puntos}) {
                if (std::string problem = CheckLabel(*raw, RecordsReply::kMaxShownCharacters); !problem.empty())
                    return "place " + std::to_string(p) + ": " + problem;
            }
            if (std::string problem = CheckPoints(entries[p].puntos); !problem.empty()) return problem;
        }
        // The error line of a failed request goes through the same cleaning, longer.
        if (std::string problem = CheckLabel(body, 200); !problem.empty()) return "the notice: " + problem;
        return {};
    }

private:
    static std::string CheckSplit(const std::string& body, const std::vector<std::string>& fields) {
        if (fields.empty()) return "no field at all (an empty body is one empty field)";
        if (fields.size() > 2 * RecordsReply::kPlaces) return "more fields than asked for";
        std::string joined;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].find('_') != std::string::npos) return "a field holding the separator";
            joined += (i ? "_" : "") + fields[i];
        }
        const bool cut = fields.size() == 2 * RecordsReply::kPlaces;
        if (cut ? body.compare(0, joined.size(), joined) != 0 : joined != body)
            return "the fields are not the body's own pieces";
        return {};
    }

    // What a label shows: well-formed UTF-8 with no control characters, at
    // most `limit` characters, unchanged when cleaned again, and the raw text
    // itself when it was fit to show already.
    static std::string CheckLabel(const std::string& raw, std::size_t limit) {
        const std::string shown = RecordsReply::Printable(raw, limit);
        const auto codePoints = records::utf8::Decode(shown);
        if (!codePoints) return "a label that is not well-formed UTF-8";
        if (codePoints->size() > limit) return "a label longer than its limit";
        for (char32_t c : *codePoints)
            if (records::utf8::IsControl(c)) return "a label holding a control character";
        if (RecordsReply::Printable(shown, limit) != shown) return "cleaning a clean label changed it";
        const auto rawCodePoints = records::utf8::Decode(raw);
        bool fit = rawCodePoints && rawCodePoints->size() <= limit;
        if (fit)
            for (char32_t c : *rawCodePoints) fit = fit && !records::utf8::IsControl(c);
        if (fit && shown != raw) return "a label that was fit to show came out changed";
        return {};
    }

    // Points are a sign and digits, nothing else; anything accepted reads the same written back.
    static std::string CheckPoints(const std::string& text) {
        const auto value = RecordsReply::ParsePoints(text);
        if (!value) return {};
        const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
        if (digits == text.size()) return "points without digits accepted: " + text;
        for (std::size_t i = digits; i < text.size(); ++i)
            if (text[i] < '0' || text[i] > '9') return "points with a non-digit accepted: " + text;
        if (RecordsReply::ParsePoints(std::to_string(*value)) != value) return "points do not read back: " + text;
        return {};
    }
};
