#pragma once
// Whatever rows the records table holds, the body the server builds reads
// back in the game as the same names and points, best first. Shared by the
// fuzz target and the test that replays its regression inputs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ReplyBuilder.h"
#include "screens/RecordsReply.h"

class ServerReplyProbe {
public:
    // One row per line of the input: a name, then optionally a tab and the points.
    static std::string Check(std::string_view input) {
        const std::vector<records::RankedEntry> rows = Rows(input);
        const std::string body = records::reply::Build(rows);
        const auto entries = RecordsReply::Entries(body);
        const std::size_t shown = std::min(rows.size(), RecordsReply::kPlaces);
        if (entries.size() != shown)
            return std::to_string(rows.size()) + " rows read back as " + std::to_string(entries.size()) + " places";
        for (std::size_t i = 0; i < shown; ++i) {
            std::string expected = rows[i].name;
            for (char& c : expected)
                if (c == '_') c = ' ';
            if (entries[i].nombre != expected) return "row " + std::to_string(i) + ": the name reads back changed";
            if (RecordsReply::ParsePoints(entries[i].puntos) != rows[i].points)
                return "row " + std::to_string(i) + ": the points read back changed";
        }
        if (rows.empty() != body.empty()) return "an empty body for a table with rows, or a body for none";
        return {};
    }

private:
    static std::vector<records::RankedEntry> Rows(std::string_view input) {
        std::vector<records::RankedEntry> rows;
        while (!input.empty()) {
            const auto end = input.find('\n');
            std::string_view line = input.substr(0, end);
            input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
            records::RankedEntry row;
            const auto tab = line.rfind('\t');
            row.name = std::string(line.substr(0, tab));
            row.points = tab == std::string_view::npos ? static_cast<std::int64_t>(line.size()) : Points(line.substr(tab + 1));
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // Digits with an optional minus, wrapping rather than overflowing, so any int64 can be reached.
    static std::int64_t Points(std::string_view text) {
        const bool negative = !text.empty() && text[0] == '-';
        std::uint64_t value = 0;
        for (char c : text.substr(negative ? 1 : 0)) value = value * 10 + static_cast<unsigned char>(c) % 10;
        return static_cast<std::int64_t>(negative ? 0 - value : value);
    }
};
