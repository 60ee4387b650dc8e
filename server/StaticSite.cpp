/*
 * Answers an HTTP request with a file from one folder, or with a short plain-text refusal. Handle
 * turns the request target into a relative path, looks for a compressed sibling the client takes
 * and then for the file itself, and decides from tag and date whether a 304 will do. Requests
 * share the folder's descriptor, which Open must have set before Handle runs and which Handle just
 * reads. A file goes out as an open descriptor in the response, a refusal as text in the body.
 */
#include "StaticSite.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

namespace records {
namespace {

constexpr std::string_view kIndex = "index.html";
// Longer targets name no file of a built game.
constexpr std::size_t kMaxPathBytes = 1024;

// The text is copied into the body before it is moved into logDetail; the other way round the body
// could lose it.
ServerResponse Plain(unsigned status, std::string text) {
    ServerResponse response;
    response.status = status;
    response.body = text + "\n";
    response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    response.headers.emplace_back("Cache-Control", "no-store");
    response.logDetail = std::move(text);
    return response;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Opens path (relative, no "..") under the folder without leaving it: the
// kernel refuses any step out, links included; where it cannot
// (openat2 is Linux 5.6), no link is followed at all.
int OpenBeneath(int rootFd, const std::string& path) {
    open_how how{};
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging before OpenRegular can see
    // what it is.
    how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, rootFd, path.c_str(), &how, sizeof how);
    // ENOSYS alone leads to the walk below; any other error, such as a missing file or a refused
    // link, is the answer.
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    // The walk closes each directory it leaves, so it starts on a duplicate and rootFd stays open
    // for later requests. For "play/app.js" it opens "play" as a directory, then "app.js" for
    // reading; a failed step makes at negative and ends the loop.
    int at = ::dup(rootFd);
    std::size_t start = 0;
    while (at >= 0) {
        const std::size_t slash = path.find('/', start);
        const bool last = slash == std::string::npos;
        const std::string part = path.substr(start, last ? std::string::npos : slash - start);
        const int next = ::openat(at, part.c_str(),
                                  O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (last ? O_RDONLY : O_PATH | O_DIRECTORY));
        ::close(at);
        if (last) return next;
        at = next;
        start = slash + 1;
    }
    return -1;
}

struct Found {
    std::shared_ptr<ResponseFile> file;
    struct stat info {};
};

// The file if it is a regular one; a FIFO or a device is never read.
std::optional<Found> OpenRegular(int rootFd, const std::string& path) {
    const int fd = OpenBeneath(rootFd, path);
    if (fd < 0) return std::nullopt;
    Found found;
    found.file = std::make_shared<ResponseFile>(fd);
    // fstat asks the open descriptor, not the name, so size, time and inode belong to the very
    // file that will be sent, even if the name is replaced meanwhile.
    if (::fstat(fd, &found.info) != 0 || !S_ISREG(found.info.st_mode)) return std::nullopt;
    found.file->size = static_cast<std::uint64_t>(found.info.st_size);
    return found;
}

// Gives whole seconds in UTC: 0 becomes "Thu, 01 Jan 1970 00:00:00 GMT". Day and month names
// follow the process's locale, so LC_TIME must stay one with the English names.
std::string HttpDate(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return buffer;
}

// Reads the form HttpDate writes. Another form, trailing text or an empty header gives nothing,
// and Handle then sends the file in full.
std::optional<std::time_t> ParseHttpDate(const std::string& text) {
    std::tm utc{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &utc);
    if (!end || *end != '\0') return std::nullopt;
    return timegm(&utc);
}

// Changes whenever the served bytes could: another size, time or file.
std::string EntityTag(const struct stat& info, std::string_view coding) {
    char buffer[96];
    // Size, nanoseconds and inode go in as hex, then the coding if there is one: 4096 bytes,
    // changed at second 1, inode 255, gzip gives "1000-3b9aca00-ff-gzip", quotes included.
    std::snprintf(buffer, sizeof buffer, "\"%llx-%llx-%llx%s%.*s\"", static_cast<unsigned long long>(info.st_size),
                  static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ull +
                      static_cast<unsigned long long>(info.st_mtim.tv_nsec),
                  static_cast<unsigned long long>(info.st_ino), coding.empty() ? "" : "-",
                  static_cast<int>(coding.size()), coding.data());
    return buffer;
}

// Whether an If-None-Match list names this tag (or is "*").
bool TagListed(std::string_view list, std::string_view tag) {
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view item = list.substr(start, end - start);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
        // A weak mark is ignored, as W/"x" and "x" count as equal when deciding on a 304.
        if (item.rfind("W/", 0) == 0) item.remove_prefix(2);
        if (item == "*" || item == tag) return true;
        start = end + 1;
    }
    return false;
}

std::string Header(const ServerRequest& request, std::string_view name) {
    for (const auto& [key, value] : request.headers)
        if (key == name) return value;
    return {};
}

}  // namespace

const std::vector<std::string>& StaticSite::RequestHeaders() {
    // Header compares names case-sensitively, so a header Handle starts to read must be added here
    // in the same spelling.
    static const std::vector<std::string> names{"Accept-Encoding", "If-None-Match", "If-Modified-Since"};
    return names;
}

StaticSite::StaticSite(std::string root) : root_(std::move(root)) {}

StaticSite::~StaticSite() {
    if (rootFd_ >= 0) ::close(rootFd_);
}

bool StaticSite::Open(std::string* error) {
    rootFd_ = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd_ < 0) {
        if (error) *error = "cannot open the web root '" + root_ + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string StaticSite::TypeOf(std::string_view name) {
    static const std::pair<std::string_view, std::string_view> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".webp", "image/webp"},
        {".txt", "text/plain; charset=utf-8"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
    };
    // The last dot counts, and only when no slash follows it: "v1.2/app" has no extension.
    // Matching is case-sensitive, so "LOGO.PNG" gets the default type.
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos) {
        const std::string_view extension = name.substr(dot);
        for (const auto& [known, type] : kTypes)
            if (extension == known) return std::string(type);
    }
    return "application/octet-stream";
}

bool StaticSite::Accepts(std::string_view acceptEncoding, std::string_view coding) {
    // Kept apart until the loop ends, so that a coding named after the "*" still overrides it:
    // "*;q=0, br" takes br but refuses gzip.
    std::optional<bool> star;
    std::size_t start = 0;
    while (start < acceptEncoding.size()) {
        std::size_t end = acceptEncoding.find(',', start);
        if (end == std::string_view::npos) end = acceptEncoding.size();
        const std::string item(acceptEncoding.substr(start, end - start));
        start = end + 1;
        const auto semicolon = item.find(';');
        std::string token = item.substr(0, semicolon);
        token.erase(0, token.find_first_not_of(" \t"));
        token.erase(token.find_last_not_of(" \t") + 1);
        // A weight of 0 refuses the coding; any other weight takes it.
        bool allowed = true;
        // The search starts at the semicolon, or at the item's end when there is none, so the
        // coding's own name is never read as a weight. "gzip;q=0.5" is allowed; a weight that is
        // no number reads as 0 and refuses.
        if (const auto q = item.find("q=", semicolon == std::string::npos ? item.size() : semicolon);
            q != std::string::npos)
            allowed = std::strtod(item.c_str() + q + 2, nullptr) > 0;
        if (strcasecmp(token.c_str(), std::string(coding).c_str()) == 0) return allowed;
        if (token == "*") star = allowed;
    }
    return star.value_or(false);
}

std::string StaticSite::FilePath(std::string_view target) {
    std::string_view path = target.substr(0, target.find('?'));
    if (path.empty() || path.front() != '/' || path.size() > kMaxPathBytes) return {};
    std::string decoded;
    // Decoding runs once and before the split into parts, so "%2e%2e" is met as ".." below, while
    // "%252e" becomes the literal text "%2e".
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            decoded += path[i];
            continue;
        }
        if (i + 2 >= path.size()) return {};
        const int high = HexValue(path[i + 1]), low = HexValue(path[i + 2]);
        if (high < 0 || low < 0) return {};
        const char c = static_cast<char>(high * 16 + low);
        // An encoded slash or backslash would be a separator read one way
        // here and another way elsewhere; NUL ends the name for the kernel.
        if (c == '/' || c == '\\' || c == '\0') return {};
        decoded += c;
        i += 2;
    }
    std::string file;
    std::size_t start = 1;
    // The bound includes decoded.size(), so a trailing slash yields one last empty part, which
    // becomes the index file. "/play/" has size 6: "play" ends at 5, then start = 6 gives the
    // empty part and the result "play/index.html".
    while (start <= decoded.size()) {
        std::size_t end = decoded.find('/', start);
        if (end == std::string::npos) end = decoded.size();
        const std::string part = decoded.substr(start, end - start);
        if (part == "." || part == "..") return {};
        if (part.empty() && end != decoded.size()) return {};  // "//"
        if (part.find('\\') != std::string::npos) return {};
        // Read as unsigned, the bytes of non-ASCII UTF-8 characters are 0x80 or more and pass; a
        // signed char would make them negative and refuse them.
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7F) return {};
        if (!file.empty() && !part.empty()) file += '/';
        file += part;
        if (end == decoded.size() && part.empty()) file += (file.empty() ? "" : "/") + std::string(kIndex);
        start = end + 1;
    }
    return file;
}

// Each way through calls respond exactly once. HEAD gets the same response as GET, file included;
// the body is not dropped here.
void StaticSite::Handle(const ServerRequest& request, const Responder& respond) const {
    if (request.method != "GET" && request.method != "HEAD") {
        ServerResponse response = Plain(405, "only GET and HEAD are served here");
        response.headers.emplace_back("Allow", "GET, HEAD");
        respond(std::move(response));
        return;
    }
    const std::string path = FilePath(request.target);
    if (path.empty()) {
        respond(Plain(404, "no such file"));
        return;
    }
    const std::string accepted = Header(request, "Accept-Encoding");
    std::optional<Found> found;
    std::string_view coding;
    // Brotli is tried before gzip whatever weights the client gave. A sibling that cannot be
    // opened is passed over, and if neither is found coding stays empty, which marks the plain
    // file.
    for (const auto& [suffix, name] : {std::pair<const char*, const char*>{".br", "br"}, {".gz", "gzip"}}) {
        if (!Accepts(accepted, name)) continue;
        found = OpenRegular(rootFd_, path + suffix);
        if (found) {
            coding = name;
            break;
        }
    }
    if (!found) found = OpenRegular(rootFd_, path);
    if (!found) {
        respond(Plain(404, "no such file"));
        return;
    }
    ServerResponse response;
    const std::string tag = EntityTag(found->info, coding);
    const std::time_t modified = found->info.st_mtim.tv_sec;
    // Asked again every time: a new build shows the moment it is there,
    // and an unchanged one costs a 304.
    response.headers.emplace_back("Cache-Control", "no-cache");
    response.headers.emplace_back("ETag", tag);
    response.headers.emplace_back("Last-Modified", HttpDate(modified));
    response.headers.emplace_back("Vary", "Accept-Encoding");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    const std::string noneMatch = Header(request, "If-None-Match");
    bool unchanged = !noneMatch.empty() && TagListed(noneMatch, tag);
    // The date counts only without If-None-Match, because it is coarser than the tag: two changes
    // within one second look the same. A file saved at 10.7 s is announced as 10, and 10 <= 10
    // gives a 304.
    if (noneMatch.empty()) {
        const auto since = ParseHttpDate(Header(request, "If-Modified-Since"));
        unchanged = since && modified <= *since;
    }
    if (unchanged) {
        response.status = 304;
        respond(std::move(response));
        return;
    }
    response.status = 200;
    // The type comes from path without the added suffix, so "app.wasm.br" goes out as
    // application/wasm with Content-Encoding br.
    response.headers.emplace_back("Content-Type", TypeOf(path));
    if (!coding.empty()) response.headers.emplace_back("Content-Encoding", std::string(coding));
    response.file = std::move(found->file);
    respond(std::move(response));
}

}  // namespace records
