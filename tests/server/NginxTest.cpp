// The README's nginx configurations, run as written (but for the address
// they listen on, their certificate and the servers they forward to) with a
// real nginx in front of a real server on loopback.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "ChildProcess.h"
#include "Eventually.h"
#include "RecordedGames.h"
#include "TempDir.h"
#include "TestServer.h"
#include "app/GameReplayPlayer.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kNginx = "/usr/sbin/nginx";

// An unreadable file gives an empty string, so a README that is not found ends in zero blocks and
// fails the count in the test.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every ```nginx block of the server's README, in order.
std::vector<std::string> ReadmeConfigurations() {
    const std::string readme = ReadAll(std::string(EMBERKEEP_SOURCE_DIR) + "/server/README.md");
    std::vector<std::string> blocks;
    for (std::size_t at = readme.find("```nginx\n"); at != std::string::npos; at = readme.find("```nginx\n", at)) {
        // Nine is the length of the opening fence with its line break. A fence at 100 puts the
        // block at 109; a closing fence at 300 gives 191 characters, and the search resumes at
        // 303, past the closing fence. A block never closed is dropped.
        at += 9;
        const std::size_t end = readme.find("```", at);
        if (end == std::string::npos) break;
        blocks.push_back(readme.substr(at, end - at));
        at = end + 3;
    }
    return blocks;
}

// Binds to port 0 so that the kernel picks a free port, reads the number back and closes the
// socket so nginx can bind it. Nothing holds the port after the return, so it is asked for shortly
// before nginx starts.
std::uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The block as it would run here: plain HTTP on a loopback port, and every
// server it forwards to the one under test.
std::string OnLoopback(std::string block, std::uint16_t listen, std::uint16_t server) {
    block = std::regex_replace(block, std::regex(R"(listen 443 ssl http2;)"),
                               "listen 127.0.0.1:" + std::to_string(listen) + ";");
    // Takes out the whole line with its indentation, and ssl_certificate_key as well, since the
    // pattern runs on to the line's end. Nginx would otherwise refuse to start over certificate
    // files it cannot open.
    block = std::regex_replace(block, std::regex(R"( *ssl_certificate[^\n]*\n)"), "");
    const std::string target = "127.0.0.1:" + std::to_string(server);
    // Every backend becomes the same address, so a block that spreads requests over two servers
    // sends them all to the one under test.
    block = std::regex_replace(block, std::regex(R"((127\.0\.0\.1|10\.0\.0\.1[12]):8080)"), target);
    return block;
}

TEST(Nginx, TheReadmesConfigurationsForwardTheTableAndReplays) {
    ASSERT_EQ(::access(kNginx, X_OK), 0) << "nginx is missing (apt-get install -y nginx-light, as scripts/setup does)";
    const std::vector<std::string> blocks = ReadmeConfigurations();
    ASSERT_EQ(blocks.size(), 2u) << "the README's nginx configurations were not found";
    const Recording game = RecordAutopilot("Ana", 7, 20);

    // The server is given only a pointer to the player, so the player is declared first and thus
    // destroyed last.
    const GameReplayPlayer player;
    TestServer server;
    server.Options().player = &player;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    for (std::size_t b = 0; b < blocks.size(); ++b) {
        SCOPED_TRACE("configuration " + std::to_string(b + 1));
        TempDir dir;
        const std::uint16_t port = FreePort();
        // The stream is a temporary, closed at the end of this statement, so the configuration is
        // complete on disk before nginx reads it. Without daemon and master process nginx stays a
        // single foreground child that Signal and Wait can reach. The temporary paths keep it out
        // of system folders, which an ordinary user may not write to.
        std::ofstream(dir.File("nginx.conf"))
            << "daemon off;\nmaster_process off;\npid " << dir.File("nginx.pid") << ";\n"
            << "error_log " << dir.File("error.log") << " warn;\n"
            << (::geteuid() == 0 ? "user root;\n" : "") << "events { worker_connections 64; }\nhttp {\n"
            << "access_log off;\n"
            << "client_body_temp_path " << dir.File("body") << ";\nproxy_temp_path " << dir.File("proxy") << ";\n"
            << "fastcgi_temp_path " << dir.File("fastcgi") << ";\nuwsgi_temp_path " << dir.File("uwsgi") << ";\n"
            << "scgi_temp_path " << dir.File("scgi") << ";\n"
            << OnLoopback(blocks[b], port, server.Server().Port()) << "}\n";
        ChildProcess nginx;
        ChildProcess::Launch launch;
        // The -e option sends errors raised before the configuration is read to the same log,
        // where the failure message below looks for them.
        launch.argv = {kNginx, "-p", dir.Path(), "-c", dir.File("nginx.conf"), "-e", dir.File("error.log")};
        launch.outputFile = dir.File("output.log");
        ASSERT_TRUE(nginx.Start(launch, &error)) << error;
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        TestHttpClient client;
        client.SetTimeoutMs(60000);
        // Any reply will do, whatever its status: this only waits for nginx to accept connections
        // and answer.
        ASSERT_TRUE(Eventually([&] { return client.Get(base + "/emberkeep/consultar.php").transferred; }, 10s))
            << ReadAll(dir.File("error.log")) << ReadAll(dir.File("output.log"));

        // One server stands behind both rounds and keeps its table, so Bo sends 1 point in the
        // first round and 2 in the second.
        const HttpReply submitted = client.Get(TestHttpClient::SubmitUrl(base, "Bo", std::to_string(b + 1)));
        EXPECT_EQ(submitted.status, 200) << submitted.body;
        const HttpReply replayed = client.Send("POST", base + "/emberkeep/replay", game.text);
        EXPECT_EQ(replayed.status, 200) << replayed.body << ReadAll(dir.File("error.log"));
        EXPECT_EQ(replayed.body, "verified_" + std::to_string(game.score) + "\n");
        // The operator's pages are for the operator's network, not a player on loopback.
        EXPECT_EQ(client.Get(base + "/metrics").status, 403);
        EXPECT_EQ(client.Get(base + "/healthz").status, 403);
        // The rest goes to the server (the browser build, when it serves one).
        EXPECT_EQ(client.Get(base + "/index.html").status, 404);
        // SIGQUIT asks nginx to finish open requests and exit; it has to be gone before its folder
        // is removed at the end of the round.
        nginx.Signal(SIGQUIT);
        EXPECT_TRUE(nginx.Wait(10s).has_value());
    }
    // Bo's second submission took the place of the first, and the same recording sent in both
    // rounds left Ana a single row.
    EXPECT_EQ(server.Stored(), (StoredRecords::Rows{{"Ana", game.score}, {"Bo", 2}}));
}

}  // namespace
