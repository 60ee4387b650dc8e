/*
 * Runs the built server program as a child process and checks it from outside: exit codes, printed
 * text, HTTP answers and reaction to signals. Runs expected to end by themselves go through
 * RunServer, which gathers exit code and output into one Outcome. Runs meant to keep serving use a
 * ChildProcess directly: start it, read the address from its first stdout line, send requests,
 * signal it, wait for its end. Only after that wait is the log file read, so that it holds
 * whatever the server wrote up to its exit. The fixture's temporary folder holds each test's
 * database and logs.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>

#include "ChildProcess.h"
#include "TempDir.h"
#include "TestHttpClient.h"

namespace {

using namespace std::chrono_literals;

#ifndef EK_RECORDS_SERVER_BIN
#define EK_RECORDS_SERVER_BIN ""
#endif

// A file that cannot be opened gives an empty string rather than an error, so a missing log shows
// up as text not found.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    // Outside the 0 to 255 a process can exit with, so an outcome that was never filled in matches
    // no expected code.
    int exitCode = -1000;
    std::string output;  // stdout and stderr together
};

Outcome RunServer(const TempDir& dir, std::vector<std::string> args, std::optional<uid_t> uid = std::nullopt,
                  std::optional<gid_t> gid = std::nullopt) {
    ChildProcess::Launch launch;
    launch.uid = uid;
    launch.gid = gid;
    launch.argv = {EK_RECORDS_SERVER_BIN};
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    // Tests call this in a loop with the same folder, so the previous log is removed first;
    // otherwise an earlier run's text could satisfy a search or upset the count of newlines. On
    // the first run there is nothing to remove and the failed unlink is ignored.
    launch.outputFile = dir.File("output.log");
    ::unlink(launch.outputFile.c_str());
    Outcome outcome;
    outcome.exitCode = ChildProcess::Run(launch, 10s);
    outcome.output = ReadAll(launch.outputFile);
    return outcome;
}

class Executable : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so nothing is launched without
    // a path.
    void SetUp() override { ASSERT_STRNE(EK_RECORDS_SERVER_BIN, "") << "test_server was built without the server path"; }
    TempDir dir_;
};

TEST_F(Executable, UsageErrorsExitTwoNamingTheOption) {
    // Each command line is paired with the option its message must name: a value that is no
    // number, a value left out, an address without a port, a certificate without its key, an
    // unknown option, a prefix longer than the 32 bits of an IPv4 address, and a timeout of zero.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--threads", "many"}, "--threads"},
        {{"--timeout"}, "--timeout"},
        {{"--listen", "localhost"}, "--listen"},
        {{"--cert", "c.pem"}, "--cert"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"--admin-allow", "10.0.0.0/40"}, "--admin-allow"},
        {{"--header-timeout", "0"}, "--header-timeout"},
    };
    for (const auto& [args, names] : cases) {
        const auto outcome = RunServer(dir_, args);
        EXPECT_EQ(outcome.exitCode, 2) << names;
        EXPECT_NE(outcome.output.find(names), std::string::npos) << outcome.output;
        // Stdout and stderr are counted together: one newline means the message is the whole
        // output, with no usage text after it.
        EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
    }
}

TEST_F(Executable, StartFailuresExitOneNamingWhatFailed) {
    // A port already taken by someone else.
    const int busy = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the kernel picks a free one; getsockname then writes the chosen port
    // back into the same structure. The socket stays open until the loop is done, which keeps the
    // port taken for the second case.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(busy, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(busy, 1), 0);
    ::getsockname(busy, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string taken = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    // Every failure is brought about without help from outside: a folder that does not exist, the
    // port held above, an address from a range reserved for documentation that no interface here
    // should carry, certificate files never written, and a PostgreSQL port where nothing should
    // listen. Its connect_timeout of 2 seconds stays well inside RunServer's 10.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--db", dir_.File("no/such/folder/records.db")}, "records database"},
        {{"--db", dir_.File("r.db"), "--listen", taken}, "cannot listen on " + taken},
        {{"--db", dir_.File("r.db"), "--listen", "203.0.113.1:0"}, "cannot listen"},
        {{"--db", dir_.File("r.db"), "--cert", dir_.File("none.pem"), "--key", dir_.File("none.key")}, "certificate"},
        {{"--postgres", "host=127.0.0.1 port=1 connect_timeout=2"}, "PostgreSQL"},
    };
    for (const auto& [args, names] : cases) {
        const auto outcome = RunServer(dir_, args);
        EXPECT_EQ(outcome.exitCode, 1) << names;
        EXPECT_NE(outcome.output.find(names), std::string::npos) << outcome.output;
    }
    ::close(busy);
}

TEST_F(Executable, ReadOnlyDatabaseFileExitsOne) {
    // A whole table someone made read-only (nothing to create at start): the
    // server must refuse to start rather than answer 503 to every player. Root writes read-only files anyway, so
    // as root the server runs as nobody.
    const std::string path = dir_.File("records.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE records (name TEXT PRIMARY KEY NOT NULL,"
                               " points INTEGER NOT NULL, reached INTEGER NOT NULL) WITHOUT ROWID;"
                               "CREATE INDEX records_rank ON records(points DESC, reached ASC);"
                               "INSERT INTO records VALUES ('Ana', 10, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closing the last connection moves the write-ahead log into the main file, so the file made
    // read-only below holds the table and its row by itself.
    sqlite3_close(db);
    std::optional<uid_t> uid;
    std::optional<gid_t> gid;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "running as root without a nobody user";
        // getpwnam returns a pointer to storage that a later call may overwrite, so both ids are
        // copied out at once.
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        // The folder changes hands too, because SQLite creates its side files next to the
        // database. That leaves the file's own mode as the one obstacle, which is what the test is
        // about.
        ASSERT_EQ(::chown(dir_.Path().c_str(), *uid, *gid), 0);
        ASSERT_EQ(::chown(path.c_str(), *uid, *gid), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const auto outcome = RunServer(dir_, {"--db", path, "--listen", "127.0.0.1:0"}, uid, gid);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("cannot be written"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("listening"), std::string::npos) << outcome.output;
}

TEST_F(Executable, HelpExitsZeroWithUsage) {
    const auto outcome = RunServer(dir_, {"--help"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_NE(outcome.output.find("usage: emberkeep-records"), std::string::npos);
}

TEST_F(Executable, AccessLogHasOneEscapedLinePerRequest) {
    ChildProcess child;
    ChildProcess::Launch launch;
    launch.argv = {EK_RECORDS_SERVER_BIN, "--listen", "127.0.0.1:0", "--db", dir_.File("r.db")};
    // Stdout is read line by line through ReadLine, while the access log goes to the output file;
    // the two must stay apart for the first line to be the address.
    launch.captureStdout = true;
    launch.outputFile = dir_.File("stderr.log");
    std::string error;
    ASSERT_TRUE(child.Start(launch, &error)) << error;
    const auto line = child.ReadLine(10s);
    ASSERT_TRUE(line.has_value());
    const std::string base = line->substr(line->find("http://"), line->find(" (") - line->find("http://"));

    TestHttpClient client;
    EXPECT_EQ(client.Get(TestHttpClient::SubmitUrl(base, "Jos\xC3\xA9 \"Q\"", "10")).status, 200);
    // %0A decodes to a line break inside the name. Written raw, it would split the log entry and
    // leave a second line that looks like a request of its own.
    EXPECT_EQ(client.Get(base + "/emberkeep/consultar.php?nombre=a%0A127%20GET%20200&puntos=1").status, 400);
    EXPECT_EQ(client.Get(base + "/nothing%0Ahere").status, 404);
    child.Signal(SIGINT);
    ASSERT_EQ(child.Wait(10s), std::optional<int>(0));

    std::vector<std::string> access;
    std::istringstream log(ReadAll(dir_.File("stderr.log")));
    // Each line starts with the time its request came, in UTC.
    const std::regex stamped(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 127\.0\.0\.1 .*)");
    // Lines without a time stamp and client address, such as start and stop messages, are passed
    // over. One client sent the requests one after another, so the entries stand in that order:
    // the submission, the refused name, the unknown path.
    for (std::string entry; std::getline(log, entry);)
        if (std::regex_match(entry, stamped)) access.push_back(entry);
    ASSERT_EQ(access.size(), 3u) << ReadAll(dir_.File("stderr.log"));
    EXPECT_NE(access[0].find(" points=10"), std::string::npos) << access[0];
    EXPECT_NE(access[0].find("GET /emberkeep/consultar.php 200 "), std::string::npos) << access[0];
    // In the log this reads name="José \"Q\"": quotes get a backslash, while the UTF-8 bytes of
    // the accent stay as they are.
    EXPECT_NE(access[0].find("name=\"Jos\xC3\xA9 \\\"Q\\\"\""), std::string::npos) << access[0];
    EXPECT_NE(access[1].find(" 400 "), std::string::npos) << access[1];
    EXPECT_NE(access[1].find("control character"), std::string::npos) << access[1];
    // The path is logged still percent-encoded, so its line break never becomes a real one.
    EXPECT_NE(access[2].find("GET /nothing%0Ahere 404 "), std::string::npos) << access[2];
}

TEST_F(Executable, QuietMeansNoAccessLog) {
    ChildProcess child;
    ChildProcess::Launch launch;
    launch.argv = {EK_RECORDS_SERVER_BIN, "--listen", "127.0.0.1:0", "--db", dir_.File("r.db"), "--quiet"};
    launch.captureStdout = true;
    launch.outputFile = dir_.File("stderr.log");
    std::string error;
    ASSERT_TRUE(child.Start(launch, &error)) << error;
    const auto line = child.ReadLine(10s);
    ASSERT_TRUE(line.has_value());
    const std::string base = line->substr(line->find("http://"), line->find(" (") - line->find("http://"));
    // The 200 proves a request was handled, so the missing log entry below is not merely a lack of
    // traffic.
    EXPECT_EQ(TestHttpClient().Get(TestHttpClient::SubmitUrl(base, "Ana", "1")).status, 200);
    child.Signal(SIGTERM);
    ASSERT_EQ(child.Wait(10s), std::optional<int>(0));
    EXPECT_EQ(ReadAll(dir_.File("stderr.log")).find("127.0.0.1 GET"), std::string::npos);
}

TEST_F(Executable, AHangUpIsIgnoredAndReplaysOffAreSaid) {
    ChildProcess child;
    ChildProcess::Launch launch;
    launch.argv = {EK_RECORDS_SERVER_BIN, "--listen", "127.0.0.1:0", "--db", dir_.File("r.db"), "--replay-queue", "0"};
    launch.captureStdout = true;
    launch.outputFile = dir_.File("stderr.log");
    std::string error;
    ASSERT_TRUE(child.Start(launch, &error)) << error;
    const auto line = child.ReadLine(10s);
    ASSERT_TRUE(line.has_value());
    const std::string base = line->substr(line->find("http://"), line->find(" (") - line->find("http://"));
    const auto off = child.ReadLine(10s);
    ASSERT_TRUE(off.has_value());
    EXPECT_NE(off->find("replays off (--replay-queue 0)"), std::string::npos) << *off;

    // What log rotation sends: the server carries on.
    child.Signal(SIGHUP);
    TestHttpClient client;
    EXPECT_EQ(client.Get(TestHttpClient::SubmitUrl(base, "Ana", "1")).status, 200);
    // An empty result means the child was still running when the limit passed. The request above
    // may be answered before the signal takes effect, so this gives a late exit another 200 ms to
    // show.
    EXPECT_EQ(child.Wait(200ms), std::nullopt) << "stopped by SIGHUP";
    // The body is only a header line, yet the expected reason is that replays are off: the setting
    // decides, not the recording.
    const HttpReply replay = client.Send("POST", base + "/emberkeep/replay", "# emberkeep recorded game\n");
    EXPECT_EQ(replay.status, 404);
    EXPECT_NE(replay.body.find("replays are off"), std::string::npos) << replay.body;
    child.Signal(SIGTERM);
    ASSERT_EQ(child.Wait(10s), std::optional<int>(0));
    EXPECT_NE(ReadAll(dir_.File("stderr.log")).find("SIGHUP ignored"), std::string::npos);
}

TEST_F(Executable, HealthSaysSoWhileWritesFail) {
    // A disk that fills up: past 256 blocks every file the server grows is
    // refused (the size limit stands in for the full disk; its signal is
    // ignored, so a write fails as it would with ENOSPC).
    ChildProcess child;
    ChildProcess::Launch launch;
    // The shell takes the first argument after the script as $0 and the rest as $@, so exec
    // replaces it with the server, which later receives SIGTERM itself. The size limit and the
    // ignored signal both survive exec. The limit covers the log file as well, hence --quiet:
    // thousands of access entries would fill it too.
    launch.argv = {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 256; exec \"$0\" \"$@\"", EK_RECORDS_SERVER_BIN,
                   "--listen", "127.0.0.1:0", "--db", dir_.File("r.db"), "--quiet"};
    launch.captureStdout = true;
    launch.outputFile = dir_.File("stderr.log");
    std::string error;
    ASSERT_TRUE(child.Start(launch, &error)) << error;
    const auto line = child.ReadLine(10s);
    ASSERT_TRUE(line.has_value());
    const std::string base = line->substr(line->find("http://"), line->find(" (") - line->find("http://"));
    TestHttpClient client;
    EXPECT_EQ(client.Get(base + "/healthz").status, 200);
    long status = 200;
    int sent = 0;
    // The increment also runs after the request that fails, so sent counts that one: a first write
    // refused leaves sent at 1, which the check for more than 1 catches. The bound of 40000 ends
    // the loop if no write ever fails; status is then still 200 and the assertion reports it.
    for (int i = 0; i < 40000 && status == 200; ++i, ++sent) {
        char name[16];
        // One letter and 14 digits make 15 characters, which with the terminator exactly fill the
        // buffer; i = 123 gives p00000000000123. Each name is new, so each request adds a row and
        // the table keeps growing.
        std::snprintf(name, sizeof name, "p%014d", i);
        status = client.Get(TestHttpClient::SubmitUrl(base, name, "5")).status;
    }
    ASSERT_EQ(status, 503) << "the table never filled its 256 blocks";
    ASSERT_GT(sent, 1) << "writes failed from the start";
    const HttpReply health = client.Get(base + "/healthz");
    EXPECT_EQ(health.status, 503) << health.body;
    EXPECT_NE(health.body.find("cannot write"), std::string::npos) << health.body;
    // Reads still answer meanwhile.
    EXPECT_EQ(client.Get(TestHttpClient::SubmitUrl(base, "p00000000000000", "1")).status, 200);
    child.Signal(SIGTERM);
    // Only the end itself is required here, not a particular exit code, since the file limit still
    // holds during the stop.
    EXPECT_TRUE(child.Wait(10s).has_value());
}

}  // namespace
