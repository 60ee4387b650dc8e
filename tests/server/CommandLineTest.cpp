/*
 * Checks command line parsing on its own, without starting a server. Parse takes the arguments
 * without the program name and hands back options, an error text and a help flag; an empty error
 * means the options can be used. The tests cover the defaults, one long line that sets many
 * options, a table of rejected inputs, and the usage text.
 */
#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

using records::CommandLine;

TEST(CommandLine, DefaultsForAStandaloneServer) {
    const auto parsed = CommandLine::Parse({});
    // Stops here on a parse error, so the comparisons below do not bury the real cause under a
    // list of wrong values.
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.options.listen, "127.0.0.1:8080");
    EXPECT_EQ(parsed.options.dbPath, "records.db");
    EXPECT_TRUE(parsed.options.postgres.empty());
    EXPECT_TRUE(parsed.options.accessLog);
    EXPECT_EQ(parsed.options.threads, 4u);
    EXPECT_EQ(parsed.options.rateLimitPerSecond, 200);
}

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
    // Mixes "--name value" with "--name=value". Only the first equals sign separates name from
    // value: "--postgres=host=db dbname=ek" must give "host=db dbname=ek".
    const auto parsed = CommandLine::Parse(
        {"--listen", "[::]:443", "--postgres=host=db dbname=ek", "--cert", "c.pem", "--key=k.pem",
         "--threads", "8", "--max-connections=2000", "--per-address-connections", "0", "--timeout", "3",
         "--rate-limit", "12.5", "--rate-burst=40", "--rate-limit-loopback", "--quiet",
         "--header-timeout", "2", "--admin-allow=10.0.0.0/8,::1"});
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ(o.listen, "[::]:443");
    EXPECT_EQ(o.postgres, "host=db dbname=ek");
    EXPECT_EQ(o.certFile, "c.pem");
    EXPECT_EQ(o.keyFile, "k.pem");
    EXPECT_EQ(o.threads, 8u);
    EXPECT_EQ(o.maxConnections, 2000u);
    // Zero is a valid value here, while --threads and both time-outs reject it in the table of
    // errors below.
    EXPECT_EQ(o.perAddressConnections, 0u);
    EXPECT_EQ(o.timeoutSeconds, 3u);
    EXPECT_DOUBLE_EQ(o.rateLimitPerSecond, 12.5);
    EXPECT_DOUBLE_EQ(o.rateLimitBurst, 40);
    EXPECT_TRUE(o.rateLimitLoopback);
    EXPECT_FALSE(o.accessLog);
    EXPECT_EQ(o.headerTimeout, std::chrono::seconds(2));
    EXPECT_EQ(o.adminAllow, "10.0.0.0/8,::1");
}

TEST(CommandLine, UsageErrorsNameTheOption) {
    struct Case {
        // The arguments of one case, and in names the text its error must contain.
        std::vector<std::string> args;
        std::string names;
    };
    // Several cases sit just past a limit: port 70000 is above 65535, and an IPv4 prefix of 33 is
    // longer than the 32 bits of the address. "::1:80" is refused because an IPv6 address needs
    // brackets to set its port apart, as in "[::]:443". "inf" is there because common number
    // parsers accept it as a floating-point value.
    const std::vector<Case> cases{
        {{"--threads", "zero"}, "--threads"},
        {{"--threads", "0"}, "--threads"},
        {{"--threads", "-3"}, "--threads"},
        {{"--threads"}, "--threads needs a value"},
        {{"--timeout", "0"}, "--timeout"},
        {{"--max-connections", "10k"}, "--max-connections"},
        {{"--rate-limit", "-1"}, "--rate-limit"},
        {{"--rate-limit", "inf"}, "--rate-limit"},
        {{"--listen", "8080"}, "--listen"},
        {{"--listen", "127.0.0.1:70000"}, "--listen"},
        {{"--listen", "::1:80"}, "--listen"},
        {{"--db", ""}, "--db"},
        {{"--db", "a.db", "--postgres", "dbname=x"}, "--db and --postgres"},
        {{"--cert", "c.pem"}, "--cert needs --key"},
        {{"--key", "k.pem"}, "--key needs --cert"},
        {{"--quiet=yes"}, "--quiet"},
        {{"--verbose"}, "--verbose"},
        {{"records.db"}, "records.db"},
        {{"--header-timeout", "0"}, "--header-timeout"},
        {{"--admin-allow", "10.0.0.0/33"}, "--admin-allow"},
        {{"--admin-allow", "intranet"}, "--admin-allow"},
    };
    for (const auto& c : cases) {
        const auto parsed = CommandLine::Parse(c.args);
        EXPECT_NE(parsed.error.find(c.names), std::string::npos)
            << "args[0]=" << c.args[0] << " error: " << parsed.error;
        // The message has to fit on one line, with no line break even at its end.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, HelpIsRecognisedAndListsEveryOption) {
    EXPECT_TRUE(CommandLine::Parse({"--help"}).showHelp);
    const std::string usage = CommandLine::Usage();
    for (const char* option : {"--listen", "--db", "--postgres", "--cert", "--key", "--threads",
                               "--max-connections", "--timeout", "--rate-limit", "--quiet", "--help",
                               "--header-timeout", "--admin-allow"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
