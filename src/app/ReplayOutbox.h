#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HttpClient;
class HttpRequest;

// Recorded games waiting for the records table to play them again. Each is a
// file in its own folder until the table has answered for it: a verified
// score or a refusal ends it; a failure to reach the table, or a table too
// busy to play it, leaves it for the next try. Nothing here waits on the
// network: sends go out in the background and Poll picks up the answers.
class ReplayOutbox {
public:
    // `folder` holds the pending files; `url` is where they are POSTed;
    // `player` names the player the table is to enter the scores for;
    // `key` gives the install's secret, with which the name becomes this
    // install's on a table that verifies.
    ReplayOutbox(std::string folder, HttpClient& http, std::string url, std::function<std::string()> player,
                 std::function<std::string()> key = {});

    // Writes a recorded game as a pending file (whole, then renamed into
    // place, so a crash never leaves half of one) and sends it once the
    // player has a name. False with a
    // one-line reason when it cannot be written.
    bool Keep(const std::string& text, std::string* error);
    // Sends every pending file that is not already on its way (none while
    // the player has no name).
    void SendPending();
    // Handles the answers that have come; called once a step.
    void Poll();
    // Whether a send is still waiting for its answer.
    bool sending() const { return !sending_.empty(); }
    const std::string& folder() const { return folder_; }
    // Recorded games kept waiting at most; past it the oldest are let go.
    static constexpr std::size_t kMaxWaiting = 20;

    // What an answer means for its file.
    enum class Outcome { Verified, Refused, Retry };
    static Outcome Judge(const HttpRequest& answer);
    // The recording as it is sent: with a `# player` line naming the player
    // as the game now stores the name (the header's settings hold the name
    // the run started with, which a first game played before a name was
    // chosen leaves empty).
    // And with a `# key` line carrying the install's key, when there is
    // one: added only here, so the file in the folder and every --record
    // file hold no secret.
    static std::string WithPlayer(const std::string& text, const std::string& player,
                                  const std::string& key = {});

private:
    struct Send {
        std::string path;
        std::shared_ptr<HttpRequest> request;
    };
    void Start(const std::string& path);
    // The game's own waiting files, oldest first.
    std::vector<std::string> Waiting() const;
    void LetGoOldest(const std::vector<std::string>& files);

    std::string folder_;
    HttpClient& http_;
    std::string url_;
    std::function<std::string()> player_;
    std::function<std::string()> key_;
    std::vector<Send> sending_;
    unsigned counter_ = 0;
};
