/*
 * Turns a posted recording into a table entry in two stages. Handle first refuses, on the calling
 * thread, whatever can be judged without playing; then it queues the recording with the verifier
 * and returns. The queued callback later writes the score the replay reached and answers the
 * client, normally from a verifier thread.
 */
#include "ReplayEndpoint.h"

#include "NameRules.h"
#include "RecordStore.h"
#include "ReplayVerifier.h"
#include "SubmissionParser.h"
#include "VerifiedScores.h"

namespace records {
namespace {

// Without a detail the log gets the body minus its added newline: "verified_120\n" is logged as
// "verified_120".
ServerResponse Text(unsigned status, std::string body, std::string detail = {}) {
    ServerResponse response;
    response.status = status;
    response.body = std::move(body) + "\n";
    response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    response.headers.emplace_back("Cache-Control", "no-store");
    response.logDetail = detail.empty() ? response.body.substr(0, response.body.size() - 1) : std::move(detail);
    return response;
}

// For failures that are not the recording's fault: the same one may be sent again after five
// seconds.
ServerResponse Busy(std::string why) {
    ServerResponse response = Text(503, std::move(why));
    response.headers.emplace_back("Retry-After", "5");
    return response;
}

}  // namespace

// All four are borrowed and must outlive this object, which must itself outlive the answers queued
// in the verifier.
ReplayEndpoint::ReplayEndpoint(const ReplayPlayer& player, ReplayVerifier& verifier, VerifiedScores& verified,
                               RecordStore& store)
    : player_(player), verifier_(verifier), verified_(verified), store_(store) {}

void ReplayEndpoint::Handle(const ServerRequest& request, Responder respond) {
    if (request.method != "POST") {
        ServerResponse response = Text(405, "a recorded game is sent here with POST");
        response.headers.emplace_back("Allow", "POST");
        respond(std::move(response));
        return;
    }
    // The limit is inclusive: 1,048,576 bytes pass, one more is refused.
    if (request.bodyTooLarge || request.body.size() > kMaxBodyBytes) {
        respond(Text(413, "a recorded game is at most 1 MiB"));
        return;
    }
    RecordedGame game;
    std::string error;
    if (!player_.Read(request.body, &game, &error)) {
        respond(Text(400, error));
        return;
    }
    if (game.build != player_.Build()) {
        respond(Text(409, "the game was recorded by build '" + game.build + "'; this server plays build '" +
                              player_.Build() + "'"));
        return;
    }
    // This is the length the recording states; the run itself is bounded by the verifier's own
    // limits.
    if (game.seconds > kMaxGameSeconds) {
        respond(Text(400, "the recorded game is longer than an hour of game time"));
        return;
    }
    const std::string name(names::Trim(game.name));
    if (auto problem = submission::CheckName(name); !problem.empty()) {
        respond(Text(400, "the recorded game's player name: " + problem));
        return;
    }
    // Holds its own copies, as the request may be gone when it runs. respond is copied, not moved,
    // because a refused Enqueue still needs it below.
    auto answer = [this, name, respond](ReplayOutcome outcome) {
        if (!outcome.ok && outcome.retry) {
            respond(Busy("the recorded game could not be played now: " + outcome.error));
            return;
        }
        if (!outcome.ok) {
            respond(Text(400, "the recorded game could not be played: " + outcome.error));
            return;
        }
        std::string error;
        // The verified best is raised first, and if that fails the table is not touched. If Submit
        // fails, nothing here takes the raise back.
        if (!verified_.Raise(name, outcome.points, &error) || !store_.Submit(name, outcome.points, &error)) {
            respond(Busy("the records table is unavailable, try again later"));
            return;
        }
        ServerResponse response = Text(200, "verified_" + std::to_string(outcome.points));
        response.logName = name;
        respond(std::move(response));
    };
    // False means the callback was dropped uncalled, so this is the one answer the client gets.
    if (!verifier_.Enqueue(request.body, std::move(answer)))
        respond(Busy("too many recorded games are waiting to be played; try again later"));
}

}  // namespace records
