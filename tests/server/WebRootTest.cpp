// The browser build served beside the table (--web-root): types, the
// precompressed copies, caching that never keeps an old build, and nothing
// outside the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "RawConnection.h"
#include "StaticSite.h"
#include "TempDir.h"
#include "TestServer.h"

namespace {

using namespace std::chrono_literals;

// Overwrites an existing file in place, which is how a test puts a new build under a running
// server.
void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A small build of our own: the page, its script, the module and its data,
// with compressed copies of the module only.
class WebRoot : public ::testing::Test {
protected:
    // The folder is complete before the server starts on it. TempDir has already made the site
    // folder itself, so the first mkdir just fails with EEXIST, and its result is not checked.
    void SetUp() override {
        ::mkdir(site_.Path().c_str(), 0755);
        ::mkdir((site_.Path() + "/sub").c_str(), 0755);
        ::mkdir((site_.Path() + "/emberkeep").c_str(), 0755);
        Write(File("index.html"), "<!doctype html><title>Emberkeep</title>");
        Write(File("page.js"), "start();");
        Write(File("emberkeep.wasm"), "plain module");
        Write(File("emberkeep.wasm.br"), "brotli module");
        Write(File("emberkeep.wasm.gz"), "gzip module");
        // Too long to spell out in a table of cases, so the test compares its size instead of its
        // text.
        Write(File("emberkeep.data"), std::string(70000, 'd'));
        Write(File("icon.png"), "\x89PNG");
        Write(File("notes.xyz"), "?");
        Write(File("sub/index.html"), "sub page");
        // Sits at the path of the table's own request. If the folder won over the table, a GET
        // there would answer 200 with this text instead of the table's 400.
        Write(File("emberkeep/consultar.php"), "a file in the folder");
        Write(outside_.File("secret"), "the server's own secret");
        // The target is an absolute path in another temporary folder, so following this link
        // leaves the web root.
        ASSERT_EQ(::symlink(outside_.File("secret").c_str(), File("out").c_str()), 0);
        // A relative target is resolved from the link's own folder, so this one leads to page.js
        // inside the web root.
        ASSERT_EQ(::symlink("page.js", File("in.js").c_str()), 0);
        // Opening a FIFO for reading blocks until a writer appears, and none ever does here.
        ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0644), 0);
        server_.Options().webRoot = site_.Path();
        std::string error;
        ASSERT_TRUE(server_.Start(&error)) << error;
    }
    std::string File(const std::string& name) const { return site_.Path() + "/" + name; }
    HttpReply Get(const std::string& path, std::vector<std::string> headers = {}) {
        return client_.Send("GET", server_.Url(path), "", headers);
    }
    // The status line a raw request gets: no client tidies its path first.
    std::string Raw(const std::string& method, const std::string& path) {
        RawConnection raw(server_.Server().Port());
        // Connection: close makes the server end the connection after its answer, which is what
        // ReadUntilClosed waits for, up to 5 seconds.
        raw.Send(method + " " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const std::string answer = raw.ReadUntilClosed(5s);
        return answer.substr(0, answer.find("\r\n"));
    }

    // Members are destroyed in reverse order, so the server goes away before the folders it serves
    // from. Keep the folders declared first.
    TempDir outside_;
    TempDir site_;
    TestServer server_;
    TestHttpClient client_;
};

TEST_F(WebRoot, EachFileComesWithTheTypeTheBrowserNeeds) {
    struct Case {
        const char* path;
        const char* type;
        const char* body;
    };
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "<!doctype html><title>Emberkeep</title>"},
        {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>Emberkeep</title>"},
        {"/page.js", "text/javascript; charset=utf-8", "start();"},
        {"/emberkeep.wasm", "application/wasm", "plain module"},
        {"/emberkeep.data", "application/octet-stream", nullptr},
        {"/icon.png", "image/png", "\x89PNG"},
        {"/notes.xyz", "application/octet-stream", "?"},
        {"/sub/", "text/html; charset=utf-8", "sub page"},
        {"/index.html?seed=5&lang=en", "text/html; charset=utf-8", "<!doctype html><title>Emberkeep</title>"},
        {"/in.js", "text/javascript; charset=utf-8", "start();"},  // a link that stays inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpReply reply = Get(c.path);
        EXPECT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.contentType, c.type);
        // A null body marks the large data file, whose length is checked after the loop.
        if (c.body) {
            EXPECT_EQ(reply.body, c.body);
        }
        EXPECT_EQ(reply.Header("x-content-type-options"), "nosniff");
    }
    EXPECT_EQ(Get("/emberkeep.data").body.size(), 70000u);
    const HttpReply head = client_.Send("HEAD", server_.Url("/page.js"));
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    // The body "start();" is 8 bytes long: HEAD must announce the length GET would send, while
    // sending no body.
    EXPECT_EQ(head.Header("content-length"), "8");
    // The table is still the table's.
    EXPECT_EQ(server_.Submit("Ana", 5).body, "Ana_5");
}

// With "br;q=0, gzip;q=0.5" brotli is refused and gzip is taken although its weight is low. With
// "*" both copies are acceptable and brotli wins. When both are refused, the plain file is sent.
TEST_F(WebRoot, APrecompressedCopyIsSentWhenTheRequestTakesIt) {
    struct Case {
        const char* accept;  // null: no Accept-Encoding
        const char* body;
        const char* coding;
    };
    const Case cases[] = {
        {nullptr, "plain module", ""},
        {"gzip, deflate, br", "brotli module", "br"},
        {"gzip", "gzip module", "gzip"},
        {"br;q=0, gzip;q=0.5", "gzip module", "gzip"},
        {"br;q=0.000, gzip;q=0", "plain module", ""},
        {"*", "brotli module", "br"},
        {"identity", "plain module", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept ? c.accept : "none");
        std::vector<std::string> headers;
        if (c.accept) headers.push_back(std::string("Accept-Encoding: ") + c.accept);
        // The client asks curl for no decoding, so the body arrives as stored. That is why plain
        // text can stand for compressed data in these files.
        const HttpReply reply = Get("/emberkeep.wasm", headers);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, c.body);
        // Header returns "" for a header that is absent, so an empty coding here means that no
        // Content-Encoding was sent.
        EXPECT_EQ(reply.Header("content-encoding"), c.coding);
        EXPECT_EQ(reply.contentType, "application/wasm");
        // Expected on the plain answer too, since a cache must not hand one coding's answer to a
        // client that asked for another.
        EXPECT_EQ(reply.Header("vary"), "Accept-Encoding");
    }
    // A file with no compressed copy is sent as it is to anyone.
    EXPECT_EQ(Get("/page.js", {"Accept-Encoding: br"}).body, "start();");
}

TEST_F(WebRoot, ABrowserAsksAgainAndNeverKeepsAnOldBuild) {
    for (const char* path : {"/", "/page.js", "/emberkeep.wasm"}) {
        SCOPED_TRACE(path);
        const HttpReply first = Get(path);
        EXPECT_EQ(first.Header("cache-control"), "no-cache");
        const std::string tag = first.Header("etag");
        ASSERT_FALSE(tag.empty());
        EXPECT_FALSE(first.Header("last-modified").empty());
        // Sends back the tag just received, as a browser does with a stored copy. The 304 has no
        // body but repeats the tag.
        const HttpReply again = Get(path, {"If-None-Match: " + tag});
        EXPECT_EQ(again.status, 304);
        EXPECT_TRUE(again.body.empty());
        EXPECT_EQ(again.Header("etag"), tag);
        // The date must work by itself as well, for a client that sends no tag. Equal dates count
        // as unchanged.
        EXPECT_EQ(Get(path, {"If-Modified-Since: " + first.Header("last-modified")}).status, 304);
    }
    // Each coding is its own copy, with its own tag.
    EXPECT_NE(Get("/emberkeep.wasm", {"Accept-Encoding: br"}).Header("etag"), Get("/emberkeep.wasm").Header("etag"));

    // A new build, even within the same second: the old tag no longer matches.
    const std::string old = Get("/page.js").Header("etag");
    // The text grows from 8 to 9 bytes. Last-Modified counts whole seconds, so a date alone could
    // not tell the two builds apart if both were written in the same second.
    Write(File("page.js"), "start(2);");
    const HttpReply fresh = Get("/page.js", {"If-None-Match: " + old});
    EXPECT_EQ(fresh.status, 200);
    EXPECT_EQ(fresh.body, "start(2);");
}

TEST_F(WebRoot, NothingOutsideTheFolderNorButFilesIsServed) {
    // Covers plain and percent-encoded dot segments, encoded slashes (%2f), backslashes (%5c) and
    // NUL (%00), a malformed escape (%zz), and names that exist but are not regular files within
    // the folder. Note that "/./index.html" is refused, not reduced to the file it would lead to.
    const char* refused[] = {
        "/../secret",
        "/sub/../../secret",
        "/%2e%2e/secret",
        "/%2E%2E%2Fsecret",
        "/sub%2findex.html",
        "/sub%5cindex.html",
        "/index.html%00.png",
        "/out",      // a link that points out of the folder
        "/fifo",     // never opened for reading: it would wait for ever
        "/sub",      // a folder
        "//etc/passwd",
        "/./index.html",
        "/%zz",
        "/nothing-here",
        "/emberkeep/consultar.php.gz",
    };
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        // rfind with position 0 tests only for a prefix, so the reason phrase does not matter. The
        // second request is sent only when the check fails, to show the answer.
        EXPECT_EQ(Raw("GET", path).rfind("HTTP/1.1 404", 0), 0u) << Raw("GET", path);
    }
    // The file exists, so the answer is about the method: 405, not 404.
    EXPECT_EQ(Raw("POST", "/index.html"), "HTTP/1.1 405 Method Not Allowed");
    EXPECT_EQ(Raw("DELETE", "/index.html"), "HTTP/1.1 405 Method Not Allowed");
    // The table's paths are never files of the folder.
    EXPECT_EQ(Get("/emberkeep/consultar.php").status, 400);
}

// FilePath turns a request target into a path relative to the web root, and an empty string means
// refused. The query is cut off before the path is judged, so "/a/b.js?x=/../" is fine, while
// "/a/../b" is refused and not resolved to "b".
TEST(WebRootRules, PathsAndCodings) {
    using records::StaticSite;
    EXPECT_EQ(StaticSite::FilePath("/"), "index.html");
    EXPECT_EQ(StaticSite::FilePath("/a/b.js?x=/../"), "a/b.js");
    EXPECT_EQ(StaticSite::FilePath("/a%20b.png"), "a b.png");
    EXPECT_EQ(StaticSite::FilePath("/a/"), "a/index.html");
    EXPECT_EQ(StaticSite::FilePath("/a/../b"), "");
    EXPECT_EQ(StaticSite::FilePath("/a%2f..%2fb"), "");
    EXPECT_EQ(StaticSite::FilePath("relative"), "");
    EXPECT_EQ(StaticSite::FilePath("/a\x01"), "");
    EXPECT_TRUE(StaticSite::Accepts("gzip, br", "br"));
    EXPECT_TRUE(StaticSite::Accepts("GZIP", "gzip"));
    EXPECT_FALSE(StaticSite::Accepts("gzip", "br"));
    EXPECT_FALSE(StaticSite::Accepts("br;q=0", "br"));
    // A coding's own entry outranks the wildcard, wherever it stands in the list.
    EXPECT_FALSE(StaticSite::Accepts("*, br;q=0", "br"));
    // Any weight above zero makes a coding acceptable, even through the wildcard.
    EXPECT_TRUE(StaticSite::Accepts("*;q=0.1", "br"));
    EXPECT_FALSE(StaticSite::Accepts("", "br"));
}

// Start must report failure through its return value and name the folder in the error, so that a
// wrong path is noticed at once and not as a 404 for each file.
TEST(WebRootStart, AFolderThatCannotBeOpenedStopsTheStart) {
    TestServer server;
    server.Options().webRoot = "/nonexistent/site";
    std::string error;
    EXPECT_FALSE(server.Start(&error));
    EXPECT_NE(error.find("web root '/nonexistent/site'"), std::string::npos) << error;
}

}  // namespace
