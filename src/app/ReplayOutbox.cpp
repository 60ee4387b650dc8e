#include "app/ReplayOutbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "app/Json.h"
#include "platform/HttpClient.h"
#include "ReplayEndpoint.h"
#include "screens/RecordsReply.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".txt";
constexpr const char* kContentType = "text/plain; charset=utf-8";

// The server's words reach the player's terminal: printable, and one short line.
std::string FirstLine(const std::string& text) { return RecordsReply::Printable(text.substr(0, text.find('\n')), 200); }

// The names Keep gives: "<ms>-<pid>-<count>.txt". Anything else in the
// folder is not the game's and is never read.
bool OurName(const std::string& name) {
    const std::size_t ext = std::char_traits<char>::length(kExtension);
    if (name.size() <= ext || name.compare(name.size() - ext, ext, kExtension) != 0) return false;
    int dashes = 0;
    bool digit = false;
    for (std::size_t i = 0; i < name.size() - ext; ++i) {
        const char c = name[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '-' && digit && dashes < 2) {
            ++dashes;
            digit = false;
        } else {
            return false;
        }
    }
    return dashes == 2 && digit;
}

enum class Read { Ok, Gone, NotOurs };

// A waiting file as the game wrote it: a regular file of this user's, not
// through a link, no larger than the table takes. `why` says what else it is.
Read ReadWaiting(const std::string& path, std::string& text, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return Read::Gone;
        why = errno == ELOOP ? "a symbolic link" : std::string("unreadable: ") + std::strerror(errno);
        return Read::NotOurs;
    }
    struct stat st {};
    Read result = Read::Ok;
    if (::fstat(fd, &st) != 0) {
        why = std::string("unreadable: ") + std::strerror(errno);
        result = Read::NotOurs;
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        result = Read::NotOurs;
    } else if (st.st_uid != ::geteuid()) {
        why = "another user's file";
        result = Read::NotOurs;
    } else if (static_cast<std::uint64_t>(st.st_size) > records::ReplayEndpoint::kMaxBodyBytes) {
        why = "larger than the records table takes";
        result = Read::NotOurs;
    }
    text.clear();
    // On the heap: the browser build runs on a small stack.
    std::vector<char> buffer(std::size_t{1} << 16);
    while (result == Read::Ok) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("unreadable: ") + std::strerror(errno);
            result = Read::NotOurs;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<std::size_t>(n) > records::ReplayEndpoint::kMaxBodyBytes) {
            // It grew since the check.
            why = "larger than the records table takes";
            result = Read::NotOurs;
        } else {
            text.append(buffer.data(), static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (result != Read::Ok) std::string().swap(text);
    return result;
}

}  // namespace

ReplayOutbox::ReplayOutbox(std::string folder, HttpClient& http, std::string url,
                           std::function<std::string()> player, std::function<std::string()> key)
    : folder_(std::move(folder)), http_(http), url_(std::move(url)), player_(std::move(player)),
      key_(std::move(key)) {}

std::string ReplayOutbox::WithPlayer(const std::string& text, const std::string& player, const std::string& key) {
    if (player.empty()) return text;
    const std::size_t first = text.find('\n');
    if (first == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + player.size() + 16);
    out.append(text, 0, first + 1);
    out += "# player " + Json::Quote(player) + "\n";
    if (!key.empty()) out += "# key " + key + "\n";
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
    LetGoOldest(Waiting());
    return true;
}

std::vector<std::string> ReplayOutbox::Waiting() const {
    std::error_code ec;
    std::vector<std::string> files;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (OurName(it->path().filename().string())) files.push_back(it->path().string());
    }
    // Oldest first: the names start with the time they were written.
    std::sort(files.begin(), files.end());
    return files;
}

void ReplayOutbox::LetGoOldest(const std::vector<std::string>& files) {
    if (files.size() <= kMaxWaiting) return;
    std::size_t gone = 0;
    for (std::size_t i = 0; i + kMaxWaiting < files.size(); ++i) {
        std::erase_if(sending_, [&](const Send& s) { return s.path == files[i]; });
        std::error_code ec;
        if (fs::remove(files[i], ec)) ++gone;
    }
    if (gone > 0)
        std::cerr << "emberkeep: " << gone << " recorded game(s) waiting for the records table let go, the oldest: at most "
                  << kMaxWaiting << " wait\n";
}

void ReplayOutbox::SendPending() {
    std::vector<std::string> files = Waiting();
    LetGoOldest(files);
    if (files.size() > kMaxWaiting) files.erase(files.begin(), files.end() - kMaxWaiting);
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
    std::string text, why;
    switch (ReadWaiting(path, text, why)) {
        case Read::Ok:
            break;
        case Read::Gone:
            return;
        case Read::NotOurs: {
            // Never the game's own (a link could point anywhere, /etc/shadow
            // say): the name is let go, what it pointed at is not touched.
            std::error_code ec;
            fs::remove(path, ec);
            std::cerr << "emberkeep: " << path << " in the recorded games folder is " << why
                      << ": not sent, and let go\n";
            return;
        }
    }
    const std::string body = WithPlayer(text, player, key_ ? key_() : std::string());
    sending_.push_back({path, http_.Post(url_, body, kContentType)});
}

ReplayOutbox::Outcome ReplayOutbox::Judge(const HttpRequest& answer) {
    if (answer.Succeeded()) {
        return answer.Body().rfind("verified_", 0) == 0 ? Outcome::Verified : Outcome::Retry;
    }
    switch (answer.Status()) {
        // The recording itself is refused (bad, another build's, too long or
        // too big), the autopilot's or under a name another install owns
        // (403), or this table plays no recordings: sending it again would
        // be refused again.
        case 400:
        case 403:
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
