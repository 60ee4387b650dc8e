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
        {"\xE2\x80\xA8", "\xE2\x80\xA8"},  // printable to a terminal, kept
    };
    for (const auto& c : cases) EXPECT_EQ(AccessLog::Escape(c.raw), c.logged);
}

TEST(AccessLog, FormatsOneLinePerRequest) {
    AccessLogEntry entry{"127.0.0.1", "GET", "/emberkeep/consultar.php", 200,
                         std::chrono::microseconds(1234), "Ana\nforged 200", ""};
    const std::string line = AccessLog::Format(entry);
    EXPECT_EQ(line, "127.0.0.1 GET /emberkeep/consultar.php 200 1.234ms name=\"Ana\\x0aforged 200\"");

    AccessLogEntry dropped{"::1", "", "/x", 0, std::chrono::microseconds(10000000), "", "timed out"};
    EXPECT_EQ(AccessLog::Format(dropped), "::1 - /x - 10000.000ms detail=\"timed out\"");
}

TEST(AccessLog, WritesWholeLinesOnlyWhenEnabled) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    AccessLog(true, fds[1]).Write({"1.2.3.4", "GET", "/", 404, {}, "", "no such page"});
    AccessLog(false, fds[1]).Write({"1.2.3.4", "GET", "/", 404, {}, "", "silent"});
    close(fds[1]);
    std::string written;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) written.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    EXPECT_EQ(written, "1.2.3.4 GET / 404 0.000ms detail=\"no such page\"\n");
}

}  // namespace
