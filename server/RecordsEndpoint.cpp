/*
 * Turns a GET on one path into a score submission and replies with the ranked table as plain text.
 * Handle first lets Refuse reject a wrong path, method or body, then passes the query to Submit,
 * which parses it, compares the claim with the verified best when such a store is given, and hands
 * it to the record store. Each route ends in a call of respond, possibly later and on another
 * thread when the record store finishes the write.
 */
#include "RecordsEndpoint.h"

#include "NameKey.h"
#include "ReplyBuilder.h"
#include "SubmissionParser.h"
#include "VerifiedScores.h"

namespace records {
namespace {

constexpr const char* kTextPlain = "text/plain; charset=utf-8";

ServerResponse Text(unsigned status, std::string body) {
    ServerResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers.emplace_back("Content-Type", kTextPlain);
    return response;
}

ServerResponse Refusal(unsigned status, std::string reason) {
    ServerResponse response = Text(status, reason + "\n");
    response.logDetail = std::move(reason);
    return response;
}

// The table as the reply's text. The writer answers a whole batch with one
// table, and readers many requests in a row, so each thread keeps the last.
std::string Body(const std::vector<RankedEntry>& best) {
    thread_local std::vector<RankedEntry> lastBest;
    // Starts as the text of an empty table to match the empty lastBest; otherwise a first request
    // for an empty table would compare equal and get an empty body.
    thread_local std::string lastBody = reply::Build(lastBest);
    if (best != lastBest) {
        lastBest = best;
        lastBody = reply::Build(best);
    }
    return lastBody;
}

ServerResponse Answer(const RankOutcome& outcome, const std::string& name, std::int64_t claimed) {
    // The store's own error goes to the log only; the client gets a general text.
    if (!outcome.stored) {
        ServerResponse response = Text(503, "the records table is unavailable, try again later\n");
        response.headers.emplace_back("Retry-After", "1");
        response.logName = name;
        response.logPoints = claimed;
        response.logDetail = outcome.error;
        return response;
    }
    ServerResponse response = Text(200, Body(outcome.best));
    response.headers.emplace_back("Cache-Control", "no-store");
    response.logName = name;
    response.logPoints = claimed;
    return response;
}

}  // namespace

RecordsEndpoint::RecordsEndpoint(RecordStore& store, VerifiedScores* verified) : store_(store), verified_(verified) {}

ServerResponse RecordsEndpoint::TooManyRequests() {
    ServerResponse response = Refusal(429, "too many requests from this address; retry in a second");
    response.headers.emplace_back("Retry-After", "1");
    return response;
}

void RecordsEndpoint::Handle(const ServerRequest& request, Responder respond) {
    if (auto refusal = Refuse(request)) {
        respond(std::move(*refusal));
        return;
    }
    const auto question = request.target.find('?');
    const std::string_view target(request.target);
    Submit(question == std::string::npos ? std::string_view() : target.substr(question + 1), std::move(respond));
}

std::optional<ServerResponse> RecordsEndpoint::Refuse(const ServerRequest& request) {
    const std::string_view target(request.target);
    // The path is compared before the method, so a POST to an unknown path gets 404, not 405.
    // Without a '?' find returns npos and substr keeps the whole target.
    if (target.substr(0, target.find('?')) != kPath) return Refusal(404, "no such page");
    if (request.method != "GET") {
        ServerResponse response = Refusal(405, "only GET is served here");
        response.headers.emplace_back("Allow", "GET");
        return response;
    }
    if (request.hasBody || request.bodyTooLarge) return Refusal(413, "a request to this page carries no body");
    return std::nullopt;
}

void RecordsEndpoint::Submit(std::string_view rawQuery, Responder respond) {
    auto parsed = submission::Parse(rawQuery);
    if (!parsed.submission) {
        respond(Refusal(400, parsed.error));
        return;
    }
    auto& [name, points] = *parsed.submission;
    if (verified_) {
        std::int64_t verified = 0;
        RankOutcome outcome;
        // On failure outcome.stored is still false, so Answer replies 503 and the unchecked claim
        // is not stored.
        if (!verified_->Best(names::Skeleton(name), &verified, &outcome.error)) {
            respond(Answer(outcome, name, points));
            return;
        }
        // An equal claim passes: with a verified best of 500, a claim of 500 goes to the store and
        // 501 only reads the table.
        if (points > verified) {
            // No replay reached this score: the player gets the table, the
            // table does not get the claim.
            outcome.stored = store_.Best(kTableSize, &outcome.best, &outcome.error);
            ServerResponse response = Answer(outcome, name, points);
            // Here stored says that the table could be read; after a failed read logDetail keeps
            // the store's error.
            if (outcome.stored) response.logDetail = "claim above the verified best " + std::to_string(verified);
            respond(std::move(response));
            return;
        }
    }
    // The callback may outlive this endpoint (a store finishing after a stop),
    // so it holds only what it needs.
    std::string logName = name;
    // The name is moved away here, which is why logName was copied beforehand.
    store_.SubmitAndRankLater(std::move(name), points, kTableSize,
                              [logName = std::move(logName), claimed = points,
                               respond = std::move(respond)](RankOutcome outcome) {
                                  respond(Answer(outcome, logName, claimed));
                              });
}

}  // namespace records
