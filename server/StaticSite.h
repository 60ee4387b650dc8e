#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ServerExchange.h"

namespace records {

// The browser build of the game, served from a folder at "/" beside the
// table, so that a player who opens the server's address plays and sees
// that server's table. Only regular files under the folder are served (no
// path leaves it, through "..", an encoded slash or a link pointing out),
// to GET and HEAD only, with the type the browser needs (application/wasm
// above all), a precompressed "NAME.br" or "NAME.gz" beside the file when
// the request accepts it, and cache headers that make the browser ask
// again every time, so a new build is never hidden behind an old one.
class StaticSite {
public:
    // The request headers the site reads; the daemon hands over only these.
    static const std::vector<std::string>& RequestHeaders();

    explicit StaticSite(std::string root);
    ~StaticSite();
    StaticSite(const StaticSite&) = delete;
    StaticSite& operator=(const StaticSite&) = delete;

    // Opens the folder; false with a one-line reason.
    bool Open(std::string* error);
    void Handle(const ServerRequest& request, const Responder& respond) const;

    // The type a file of this name is served with.
    static std::string TypeOf(std::string_view name);
    // Whether an Accept-Encoding value takes this coding ("br", "gzip").
    static bool Accepts(std::string_view acceptEncoding, std::string_view coding);
    // The path of a request target as a file under the folder ("/" is
    // "index.html"); empty when it names nothing a file can be.
    static std::string FilePath(std::string_view target);

private:
    std::string root_;
    int rootFd_ = -1;
};

}  // namespace records
