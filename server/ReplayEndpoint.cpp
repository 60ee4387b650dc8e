/*
 * Takes a recorded game over POST, has it played again and enters the points that the replay
 * reached. Handle runs its checks from cheap to costly, answering a refusal at once, and queues
 * only a game that passes them all. The verifier later calls the answer callback with the outcome,
 * which claims the name, submits the score and responds. Each request is answered once, either by
 * Handle or by that callback. Name ownership is enforced only when the table verifies.
 */
#include "ReplayEndpoint.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "NameKey.h"
#include "NameRules.h"
#include "OwnerKey.h"
#include "RecordStore.h"
#include "ReplayVerifier.h"
#include "SubmissionParser.h"
#include "Utf8.h"
#include "VerifiedScores.h"

namespace records {
namespace {

// The body gains a closing newline. Without a detail, the log gets the body with that newline
// taken off again, so an entry stays on one line.
ServerResponse Text(unsigned status, std::string body, std::string detail = {}) {
    ServerResponse response;
    response.status = status;
    response.body = std::move(body) + "\n";
    response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    response.headers.emplace_back("Cache-Control", "no-store");
    response.logDetail = detail.empty() ? response.body.substr(0, response.body.size() - 1) : std::move(detail);
    return response;
}

// For failures that say nothing against the recording itself: an unavailable table, a full queue
// or a replay worth retrying. The sender may send the same game again after five seconds.
ServerResponse Busy(std::string why) {
    ServerResponse response = Text(503, std::move(why));
    response.headers.emplace_back("Retry-After", "5");
    return response;
}

// The length is bounded because the sender chooses some of the quoted text.
std::string Quote(std::string_view text) { return "'" + utf8::Cut(text, ReplayEndpoint::kQuotedBytes) + "'"; }

// Rounds down, since "%.0f" alone would round to nearest: a limit of 59.7 is shown as 59, not as
// 60, which is more than the limit allows.
std::string Seconds(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::floor(seconds));
    return buffer;
}

// A step to six significant digits, as the game's --dt default is written:
// the game itself steps by that text read as a float, and by 1/60 when run
// with no command line, and both are the same step at this precision.
std::string StepText(float step) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(step));
    return buffer;
}

// Shared by the check before the replay and the one after it, so the sender sees the same refusal
// in both cases.
ServerResponse Taken(const std::string& name) {
    ServerResponse response = Text(403, "the name is another player's: a game of another install was verified under it");
    response.logName = name;
    return response;
}

}  // namespace

ReplayEndpoint::ReplayEndpoint(const ReplayPlayer& player, ReplayVerifier& verifier, VerifiedScores& verified,
                               RecordStore& store, std::string step, bool verifying)
    : player_(player),
      verifier_(verifier),
      verified_(verified),
      store_(store),
      stepText_(std::move(step)),
      verifying_(verifying) {
    // A step that does not parse falls back to the default. The text is replaced along with the
    // number, because refusals quote stepText_.
    if (!ParseStep(stepText_, &step_)) ParseStep(stepText_ = kDefaultStep, &step_);
}

// *step is written only on success. The character list keeps out forms that strtof would accept,
// such as leading spaces, "inf", "nan" and hex.
bool ReplayEndpoint::ParseStep(const std::string& text, float* step) {
    // Read as the game reads its `# dt` line, so the same text is the same step.
    if (text.empty() || text.find_first_not_of("0123456789.-+eE") != std::string::npos) return false;
    // strtof sets errno on a range error but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // The end check catches text that passes the character list but is no number: "1e-2" is read
    // as 0.01, while "1-2" stops at the '-' and is refused. Both ends of the range are accepted.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0.0001f || value > 1) return false;
    *step = value;
    return true;
}

// May run on several worker threads; it changes no member, and what a request needs later is
// copied into its callback.
void ReplayEndpoint::Handle(const ServerRequest& request, Responder respond) {
    if (request.method != "POST") {
        ServerResponse response = Text(405, "a recorded game is sent here with POST");
        response.headers.emplace_back("Allow", "POST");
        respond(std::move(response));
        return;
    }
    // Tested before the body is looked at, so no recording is parsed when none can be played.
    if (verifier_.Off()) {
        respond(Text(404, "this records table plays no recorded games: replays are off (--replay-queue 0)"));
        return;
    }
    // The flag comes from the HTTP side; the size is checked as well, so the limit holds without
    // it. A body of exactly 1048576 bytes passes.
    if (request.bodyTooLarge || request.body.size() > kMaxBodyBytes) {
        respond(Text(413, "a recorded game is at most 1 MiB"));
        return;
    }
    RecordedGame game;
    std::string error;
    if (!player_.Read(request.body, &game, &error)) {
        // The reason may quote the line it could not read, which the sender chose.
        respond(Text(400, utf8::Cut(error, 2 * kQuotedBytes)));
        return;
    }
    // Checked before the step and the length, since a recording from another build would not play
    // the same anyway.
    if (game.build != player_.Build()) {
        respond(Text(409, "the game was recorded by build " + Quote(game.build) + "; this server plays build " +
                              Quote(player_.Build())));
        return;
    }
    // Compared as text: 0.0166667 and 1/60 are different floats, but both print as 0.0166667 and
    // must both be accepted.
    if (StepText(game.step) != StepText(step_)) {
        respond(Text(400, "the recorded game steps by # dt " + StepText(game.step) +
                              "; this table plays games recorded at # dt " + stepText_));
        return;
    }
    // The fixed ceiling, whatever CPU time the operator allows; exactly 3600 seconds passes.
    if (game.seconds > kMaxGameSeconds) {
        respond(Text(400, "the recorded game is longer than an hour of game time"));
        return;
    }
    // No budget means the game is too long for the configured CPU limit, so the refusal names the
    // longest game that fits and the option that sets it.
    const auto budget = verifier_.Limits().BudgetFor(game.seconds);
    if (!budget) {
        respond(Text(400, "the recorded game lasts " + Seconds(game.seconds) +
                              " s of game time; this server plays games of at most " +
                              Seconds(verifier_.Limits().LongestGameSeconds()) + " s (--replay-cpu " +
                              std::to_string(verifier_.Limits().cpu.count()) + ")"));
        return;
    }
    auto normal = submission::NormalName(game.name);
    if (!normal.name) {
        respond(Text(400, "the recorded game's player name: " + normal.error));
        return;
    }
    const std::string name = std::move(*normal.name);
    // Ownership is looked up by this key and not by the name as written, so names with the same
    // skeleton have one owner.
    const std::string key = names::Skeleton(name);
    std::string digest;
    // Without --verify this block is skipped: an autopilot's game or one without an install key is
    // then played and entered too.
    if (verifying_) {
        // The header says so; a verified score is a legal game, and this
        // table keeps only those a player says they played.
        if (game.autopilot) {
            respond(Text(403, "the recorded game was played by the autopilot; this table enters players' games only"));
            return;
        }
        if (!owner::WellFormed(game.key)) {
            respond(Text(400, "the recorded game carries no install key (# key), so nobody could own its name"));
            return;
        }
        // The verified table is given this digest to compare and keep, not the install key itself.
        digest = owner::Digest(game.key);
        // Refused before it is played, and again after (Claim), where a
        // game of another install verified meanwhile is caught.
        std::string owner;
        // False means the lookup failed, not that the name is free. A free name gives true with an
        // empty owner.
        if (!verified_.Owner(key, &owner, &error)) {
            respond(Busy("the records table is unavailable, try again later"));
            return;
        }
        if (!owner.empty() && owner != digest) {
            respond(Taken(name));
            return;
        }
    }
    // Runs after the replay, possibly on another thread and after Handle has returned, so it
    // copies the strings and the responder and does not touch request. It also uses this, so the
    // verifier must be stopped before the endpoint is destroyed.
    auto answer = [this, name, key, digest, respond](ReplayOutcome outcome) {
        // The retry flag separates a replay that failed for now, answered 503, from a recording
        // that cannot be played, answered 400.
        if (!outcome.ok && outcome.retry) {
            respond(Busy("the recorded game could not be played now: " + outcome.error));
            return;
        }
        if (!outcome.ok) {
            respond(Text(400, "the recorded game could not be played: " + outcome.error));
            return;
        }
        std::string error;
        bool taken = false;
        // Comes before Submit, so when verifying, a name that another install took while this game
        // was queued gets no score from it.
        if (!verified_.Claim(key, digest, outcome.points, &taken, &error)) {
            respond(Busy("the records table is unavailable, try again later"));
            return;
        }
        // When the table does not verify, names belong to nobody, so a taken name does not stop
        // the score.
        if (taken && verifying_) {
            respond(Taken(name));
            return;
        }
        // The points are those the replay reached; nothing the recording claims is entered.
        if (!store_.Submit(name, outcome.points, &error)) {
            respond(Busy("the records table is unavailable, try again later"));
            return;
        }
        // A replay that reached 1200 points is answered "verified_1200", even when the name
        // already has a higher score.
        ServerResponse response = Text(200, "verified_" + std::to_string(outcome.points));
        response.logName = name;
        response.logPoints = outcome.points;
        respond(std::move(response));
    };
    // Behind a proxy on this host every player comes from loopback: the
    // proxy says whom it forwards for.
    const ClientAddress& client = request.forwardedFor ? *request.forwardedFor : request.client;
    // The callback owns its own copy of respond, so the one here can still be used when the game
    // is not admitted.
    switch (verifier_.Enqueue(request.body, client.LimitKey(), *budget, std::move(answer))) {
        // Nothing is sent now; the callback answers once the replay has ended.
        case ReplayVerifier::Admission::Queued: break;
        case ReplayVerifier::Admission::QueueFull:
            respond(Busy("too many recorded games are waiting to be played; try again later"));
            break;
        // Kept apart from a full queue: here the sender's own waiting games are the cause, so it
        // gets 429 and not 503.
        case ReplayVerifier::Admission::ClientFull: {
            ServerResponse response = Text(429, "this address already has " +
                                                    std::to_string(verifier_.Limits().perClient) +
                                                    " recorded games waiting; send the next once one is answered");
            response.headers.emplace_back("Retry-After", "5");
            respond(std::move(response));
            break;
        }
    }
}

}  // namespace records
