#include "app/ReplayOutbox.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "app/Json.h"
#include "platform/HttpClient.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".txt";
constexpr const char* kContentType = "text/plain; charset=utf-8";

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 200) line.resize(200);
    return line;
}

}  // namespace

ReplayOutbox::ReplayOutbox(std::string folder, HttpClient& http, std::string url,
                           std::function<std::string()> player)
    : folder_(std::move(folder)), http_(http), url_(std::move(url)), player_(std::move(player)) {}

std::string ReplayOutbox::WithPlayer(const std::string& text, const std::string& player) {
    if (player.empty()) return text;
    const std::size_t first = text.find('\n');
    if (first == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + player.size() + 16);
    out.append(text, 0, first + 1);
    out += "# player " + Json::Quote(player) + "\n";
    out.append(text, first + 1, std::string::npos);
    return out;
}

bool ReplayOutbox::Keep(const std::string& text, std::string* error) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        if (error) *error = "cannot create " + folder_ + ": " + ec.message();
        return false;
    }
    // The wall clock, the process and a count: unique among runs sharing the folder.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    const std::string stem = folder_ + "/" + std::to_string(ms) + "-" + std::to_string(getpid()) + "-" +
                             std::to_string(++counter_);
    const std::string part = stem + ".part";
    const std::string path = stem + kExtension;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            out.close();
            fs::remove(part, ec);
            if (error) *error = "cannot write " + part;
            return false;
        }
    }
    fs::rename(part, path, ec);
    if (ec) {
        fs::remove(part, ec);
        if (error) *error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    Start(path);
    return true;
}

void ReplayOutbox::SendPending() {
    std::error_code ec;
    std::vector<std::string> files;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == kExtension && it->is_regular_file(ec)) files.push_back(p.string());
    }
    // Oldest first: the names start with the time they were written.
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        const bool onItsWay =
            std::any_of(sending_.begin(), sending_.end(), [&](const Send& s) { return s.path == path; });
        if (!onItsWay) Start(path);
    }
}

void ReplayOutbox::Start(const std::string& path) {
    // The table enters a score under a name and refuses a game without one;
    // until the player has chosen a name the file waits (the records button
    // asks for the name first, then sends what waits).
    const std::string player = player_ ? player_() : std::string();
    if (player.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string body = WithPlayer(text.str(), player);
    sending_.push_back({path, http_.Post(url_, body, kContentType)});
}

ReplayOutbox::Outcome ReplayOutbox::Judge(const HttpRequest& answer) {
    if (answer.Succeeded()) {
        return answer.Body().rfind("verified_", 0) == 0 ? Outcome::Verified : Outcome::Retry;
    }
    switch (answer.Status()) {
        // The recording itself is refused (bad, another build's, too long or
        // too big), or this table plays no recordings: sending it again would
        // be refused again.
        case 400:
        case 404:
        case 405:
        case 409:
        case 413:
            return Outcome::Refused;
        default:
            // No connection, a busy table (503) or a fault of the server's.
            return Outcome::Retry;
    }
}

void ReplayOutbox::Poll() {
    if (sending_.empty()) return;
    std::erase_if(sending_, [](const Send& s) {
        if (!s.request || !s.request->IsDone()) return !s.request;
        const Outcome outcome = Judge(*s.request);
        if (outcome == Outcome::Refused) {
            std::cerr << "emberkeep: the records table refused a recorded game (HTTP " << s.request->Status()
                      << "): " << FirstLine(s.request->Body()) << "\n";
        }
        if (outcome != Outcome::Retry) {
            std::error_code ec;
            fs::remove(s.path, ec);
        }
        return true;
    });
}
