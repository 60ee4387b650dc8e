/*
 * Pins the exact text of access log lines: how client bytes are escaped, which fields appear and
 * in what order, and where long values are cut. Escape, Format and Cut are called directly on
 * values; the last test builds AccessLog objects over a pipe and compares the bytes that come out.
 * Entries are filled by position, so moving a field in AccessLogEntry changes what these lists
 * mean. A time left as {} is the epoch, hence the lines starting at 1970-01-01.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "AccessLog.h"

namespace {

using records::AccessLog;
using records::AccessLogEntry;

TEST(AccessLog, EscapesWhatCouldForgeOrHideALine) {
    struct Case {
        std::string raw;
        std::string logged;
    };
    const std::vector<Case> cases{
        {"Jos\xC3\xA9 \xC3\x91", "Jos\xC3\xA9 \xC3\x91"},
        {"a\nGET /x 200", "a\\x0aGET /x 200"},
        {"a\r\x1b[2K", "a\\x0d\\x1b[2K"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"q\"u\\o", "q\\\"u\\\\o"},
        {"\x7f", "\\x7f"},
        {"\xC2\x85", "\\xc2\\x85"},      // NEL, a C1 line break
        {"\xFF\xC3", "\\xff\\xc3"},      // not UTF-8
        {"\xE2\x80\xA8", "\\u{2028}"},        // line separator
        {"\xE2\x80\xAE" "Ana", "\\u{202e}Ana"},  // right-to-left override
        {"a\xE2\x80\x8B" "b\xEF\xBB\xBF", "a\\u{200b}b\\u{feff}"},  // zero width, byte order mark
        {"a b\xC2\xA0" "c", "a b\\u{00a0}c"},    // only the plain space shows as itself
        {"\xF3\xA0\x80\x81", "\\u{e0001}"},      // a tag character
    };
    for (const auto& c : cases) EXPECT_EQ(AccessLog::Escape(c.raw), c.logged);
}

TEST(AccessLog, FormatsOneLinePerRequest) {
    AccessLogEntry entry{"127.0.0.1", "GET", "/emberkeep/consultar.php", 200,
                         std::chrono::microseconds(1234), "Ana\nforged 200", "", {}, {}};
    const std::string line = AccessLog::Format(entry);
    EXPECT_EQ(line, "1970-01-01T00:00:00.000Z 127.0.0.1 GET /emberkeep/consultar.php 200 1.234ms "
                    "name=\"Ana\\x0aforged 200\"");

    // An empty method and a status of 0 each print as "-", which keeps the number of columns
    // fixed. Empty name, detail and points leave their fields out.
    AccessLogEntry dropped{"::1", "", "/x", 0, std::chrono::microseconds(10000000), "", "timed out", {}, {}};
    EXPECT_EQ(AccessLog::Format(dropped), "1970-01-01T00:00:00.000Z ::1 - /x - 10000.000ms detail=\"timed out\"");

    // When it came, to the millisecond in UTC, and the points it claimed.
    AccessLogEntry claimed{"203.0.113.7", "GET", "/emberkeep/consultar.php", 200, std::chrono::microseconds(51),
                           "Bo", "", 12000,
                           std::chrono::system_clock::time_point(std::chrono::milliseconds(1798000496789))};
    EXPECT_EQ(AccessLog::Format(claimed),
              "2026-12-23T04:34:56.789Z 203.0.113.7 GET /emberkeep/consultar.php 200 0.051ms name=\"Bo\" points=12000");
}

TEST(AccessLog, CutsLongMethodsPathsAndNames) {
    const std::string method(8000, 'M');
    const std::string path = "/" + std::string(16 * 1024, 'p');
    // A name of multi-byte characters is cut between characters, never inside one.
    std::string name;
    // 100 characters of two bytes each give the 200 bytes reported below.
    for (int i = 0; i < 100; ++i) name += "\xC3\xA9";
    // A refusal quoting a megabyte of what the client sent.
    const std::string detail = "not a recorded game: line 1 reads '" + std::string(1 << 20, '\xFF') + "'";
    AccessLogEntry entry{"127.0.0.1", method, path, 414, {}, name, detail, {}, {}};
    const std::string line = AccessLog::Format(entry);
    EXPECT_LT(line.size(), 2000u) << line;
    EXPECT_NE(line.find("...[cut from " + std::to_string(detail.size()) + " bytes]\""), std::string::npos) << line;
    EXPECT_NE(line.find(std::string(AccessLog::kMethodBytes, 'M') + "...[cut from 8000 bytes]"), std::string::npos) << line;
    EXPECT_NE(line.find("...[cut from 16385 bytes]"), std::string::npos) << line;
    EXPECT_NE(line.find("...[cut from 200 bytes]\""), std::string::npos) << line;
    // The search stops before detail, whose \xFF bytes are rightly escaped. Half of a two-byte
    // character would be invalid UTF-8 and show up as \xc3.
    EXPECT_EQ(line.substr(0, line.find(" detail=")).find("\\x"), std::string::npos)
        << "a character split by the cut: " << line;

    const std::string shortPath = "/emberkeep/consultar.php";
    AccessLogEntry plain{"127.0.0.1", "GET", shortPath, 200, {}, "Ana", "", {}, {}};
    EXPECT_EQ(AccessLog::Format(plain).find("cut"), std::string::npos);
    EXPECT_EQ(AccessLog::Cut(std::string(AccessLog::kPathBytes, 'x'), AccessLog::kPathBytes),
              std::string(AccessLog::kPathBytes, 'x'));
}

TEST(AccessLog, WritesWholeLinesOnlyWhenEnabled) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    AccessLog(true, fds[1]).Write({"1.2.3.4", "GET", "/", 404, {}, "", "no such page", {}, {}});
    AccessLog(false, fds[1]).Write({"1.2.3.4", "GET", "/", 404, {}, "", "silent", {}, {}});
    // read returns 0 only once no write end is open; without this close the loop below would block
    // after the last line.
    close(fds[1]);
    std::string written;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) written.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    EXPECT_EQ(written, "1970-01-01T00:00:00.000Z 1.2.3.4 GET / 404 0.000ms detail=\"no such page\"\n");
}

}  // namespace
