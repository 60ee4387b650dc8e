#pragma once
// What must hold for any request the records server is sent, whatever its
// bytes: the answer is one of the defined refusals or the table, a refusal
// stores nothing, and the table the game receives reads back as stored.
// Shared by the fuzz target and the test that replays its regression inputs.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RecordStore.h"
#include "RecordsEndpoint.h"
#include "SubmissionParser.h"
#include "platform/HttpClient.h"
#include "screens/RecordsReply.h"

class ServerRequestProbe {
public:
    // The first byte chooses the method, a body, a broken store and whether
    // the records page's own path comes before the rest, which is the target.
    static std::string Check(std::string_view input) {
        if (input.empty()) return {};
        const unsigned char flags = static_cast<unsigned char>(input[0]);
        input.remove_prefix(1);
        static const char* const kMethods[] = {"GET", "POST", "HEAD", "get"};
        records::ServerRequest request;
        request.method = kMethods[flags & 3];
        request.hasBody = flags & 4;
        request.target = (flags & 8 ? std::string(records::RecordsEndpoint::kPath) + "?" : "") + std::string(input);
        const bool broken = flags & 16;
        Table store(broken);
        records::RecordsEndpoint endpoint(store);
        // The store here answers at once, so every request is answered before
        // Handle returns.
        std::optional<records::ServerResponse> answer;
        endpoint.Handle(request, [&answer](records::ServerResponse r) { answer = std::move(r); });
        if (!answer) return "the request was never answered";
        const records::ServerResponse& response = *answer;
        if (std::string problem = CheckAnswer(request, response, store, broken); !problem.empty()) return problem;
        return CheckGameEncoding(request.target);
    }

private:
    // A table in memory that starts with a few names, or refuses every call.
    class Table : public records::RecordStore {
    public:
        explicit Table(bool broken) : broken_(broken) {}
        bool Open(std::string*) override { return true; }
        bool Submit(std::string_view name, std::int64_t points, std::string* error) override {
            if (broken_) return *error = "disk I/O error", false;
            auto& best = best_[std::string(name)];
            best = std::max(best, points);
            ++submissions;
            return true;
        }
        bool Best(std::size_t limit, std::vector<records::RankedEntry>* out, std::string* error) override {
            if (broken_) return *error = "disk I/O error", false;
            out->clear();
            for (const auto& [name, points] : best_) out->push_back({name, points});
            std::stable_sort(out->begin(), out->end(), [](auto& a, auto& b) { return a.points > b.points; });
            if (out->size() > limit) out->resize(limit);
            return true;
        }
        void Close() override {}
        std::int64_t PointsOf(const std::string& name) const {
            auto it = best_.find(name);
            return it == best_.end() ? -1 : it->second;
        }
        int submissions = 0;

    private:
        bool broken_;
        std::map<std::string, std::int64_t> best_{{"Ash", 900}, {"Ember", 40}, {"Cinder", 7}};
    };

    static std::string CheckAnswer(const records::ServerRequest& request, const records::ServerResponse& response,
                                   const Table& store, bool broken) {
        static const unsigned kDefined[] = {200, 400, 404, 405, 413, 503};
        if (std::find(std::begin(kDefined), std::end(kDefined), response.status) == std::end(kDefined))
            return "an undefined status " + std::to_string(response.status);
        const auto question = request.target.find('?');
        const std::string query = question == std::string::npos ? "" : request.target.substr(question + 1);
        const auto parsed = records::submission::Parse(query);
        const bool routed = request.target.substr(0, question) == records::RecordsEndpoint::kPath;
        const bool acceptable = routed && request.method == "GET" && !request.hasBody && parsed.submission;
        if (response.status != 200) {
            if (store.submissions != 0) return "a refused request was stored";
            if (response.body.empty() || response.body.back() != '\n' ||
                response.body.find('\n') != response.body.size() - 1)
                return "a refusal that is not one line";
            if (acceptable && !broken) return "a valid submission was refused";
            if (acceptable && response.status != 503) return "a broken table was not reported as unavailable";
            return {};
        }
        if (!acceptable || broken) return "the table was sent for an invalid request or from a broken store";
        if (store.PointsOf(parsed.submission->name) < parsed.submission->points) return "the submission was not kept";
        return CheckTable(response.body, parsed.submission->name, store);
    }

    // The body, read as the game reads it, is the stored table best first and holds the sender.
    static std::string CheckTable(const std::string& body, const std::string& sender, const Table& store) {
        const auto entries = RecordsReply::Entries(body);
        if (RecordsReply::Split(body, 1000).size() != 2 * entries.size()) return "a table the game cannot pair up";
        bool found = false;
        std::int64_t previous = records::submission::kMaxPoints;
        for (const auto& e : entries) {
            if (!records::submission::CheckName(e.nombre).empty()) return "a table holding an invalid name";
            const auto points = RecordsReply::ParsePoints(e.puntos);
            if (!points || *points != store.PointsOf(e.nombre)) return "a table row the game reads wrongly";
            if (*points > previous) return "a table that is not best first";
            previous = *points;
            found = found || e.nombre == sender;
        }
        if (!found) return "the sender is missing from a table of fewer than ten";
        return {};
    }

    // Any name the server keeps, sent the way the game encodes it, arrives unchanged.
    static std::string CheckGameEncoding(const std::string& target) {
        const auto question = target.find('?');
        if (question == std::string::npos) return {};
        const auto parsed = records::submission::Parse(std::string_view(target).substr(question + 1));
        if (!parsed.submission) return {};
        const auto& [name, points] = *parsed.submission;
        const std::string query = "nombre=" + HttpClient::EscapeQueryValue(name) + "&puntos=" + std::to_string(points);
        const auto again = records::submission::Parse(query);
        if (!again.submission) return "the game's encoding of a valid name is refused: " + again.error;
        if (again.submission->name != name || again.submission->points != points)
            return "the game's encoding of a name arrives changed";
        return {};
    }
};
