// The executable's command line, scripted runs and state dumps.
#include <gtest/gtest.h>

#include "RunGame.h"

namespace {
// Runs the built executable through RunGame, one run or more per test, and judges it only by its
// exit status, its error text and the lines it prints. Bad options, bad scripts and clicks on
// objects that do not exist must end with status 2 and a message that says where the trouble is.
// Runs that share a data folder depend on their order, because the first one leaves the
// first-launch help marked as seen for the next. Scripted tests read the printed lines by
// position, so adding a dump to a script shifts the indexes checked after it.
bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
}  // namespace

TEST(CommandLine, UsageErrorsExitWithTwoAndNameTheOption) {
    struct Case {
        const char* args;
        // Text that must occur in the error output; it is the option at fault, even when other
        // options stand beside it on the command line.
        const char* named;
    };
    // Several cases sit right on a limit whose accepted side is tested after the loop: port 65536
    // fails and 65535 runs, port 0 fails and 1 runs, a frame time of 0.00009 fails and 0.0001
    // runs. Move both sides together when a limit changes.
    for (Case c : {Case{"--bogus", "--bogus"}, Case{"--headless --dt", "--dt"}, Case{"--headless --dt -1", "--dt"},
                   Case{"--headless --seconds abc", "--seconds"}, Case{"--lang fr", "--lang"},
                   Case{"--seed -3", "--seed"}, Case{"--size 12", "--size"},
                   // Headless, so that a size wrongly taken ends in a short run, not a window.
                   Case{"--headless --seconds 0.1 --size 800x10", "--size"},
                   Case{"--headless --seconds 0.1 --size 10x800", "--size"},
                   Case{"--headless --seconds 0.1 --size 800x63", "--size"},
                   Case{"--headless --seconds 0.1 --size 800x16385", "--size"},
                   Case{"--records-url ftp://x", "--records-url"},
                   Case{"--records-url http://127.0.0.1:99999", "--records-url"},
                   Case{"--records-url http://127.0.0.1:0", "--records-url"},
                   Case{"--records-url http://127.0.0.1:65536/x", "--records-url"},
                   Case{"--records-url http://127.0.0.1:", "--records-url"},
                   Case{"--records-url http://127.0.0.1:80x", "--records-url"},
                   Case{"--records-url http://127.0.0.1:+80", "--records-url"},
                   Case{"--records-url http://:8080", "--records-url"},
                   Case{"--records-url https://", "--records-url"},
                   Case{"--records-url http://[::1:8080", "--records-url"},
                   Case{"--records-url http://[::1]x", "--records-url"},
                   // A frame time this small would step for ever before --seconds.
                   Case{"--headless --dt 0.00009 --seconds 0.001", "--dt"},
                   Case{"--headless --dt 1e-40 --seconds 0.001", "--dt"},
                   // Numbers as the scripts write them: decimal only.
                   Case{"--headless --dt 0x1p-3 --seconds 0.5", "--dt"},
                   Case{"--headless --dt inf --seconds 0.5", "--dt"},
                   Case{"--headless --dt nan --seconds 0.5", "--dt"},
                   Case{"--headless --seconds 0x1", "--seconds"},
                   Case{"--headless --seconds infinity", "--seconds"},
                   Case{"--headless --seconds nan", "--seconds"},
                   Case{"--headless --seconds 0.5 --seed 0x10", "--seed"},
                   Case{"--headless --seconds 0.5 --seed ' 7'", "--seed"}}) {
        RunResult r = RunGame(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(Contains(r.err, c.named)) << c.args << " -> " << r.err;
        // Counting newlines keeps the message to exactly one terminated line, so printing the
        // whole usage text after an error would fail here.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
    // 0.0005 s at 0.0001 s a frame is about five steps, so the run stays short even at the
    // smallest step.
    EXPECT_EQ(RunGame("--headless --dt 0.0001 --seconds 0.0005").status, 0) << "the smallest frame time runs";
    // The accepted forms: the highest and lowest port, a base path, an IPv6 address in brackets, a
    // host without a port and a user name before the host. The test starts no server for them, so
    // status 0 tells only that the option was taken.
    for (const char* url : {"http://127.0.0.1:65535", "http://127.0.0.1:1/base", "http://[::1]:8080", "https://localhost",
                            "http://user@127.0.0.1:8080"})
        EXPECT_EQ(RunGame(std::string("--headless --seconds 0.05 --records-url ") + url).status, 0) << url;
    // 0.25 s frames for 0.5 s, about two steps. Both the small and the capital E must be read,
    // while the hexadecimal forms in the list above stay refused.
    EXPECT_EQ(RunGame("--headless --dt 2.5e-1 --seconds 5E-1").status, 0) << "an exponent is decimal";
}

TEST(CommandLine, HelpAndVersion) {
    RunResult help = RunGame("--help");
    EXPECT_EQ(help.status, 0);
    // An ASSERT rather than an EXPECT, because the next check indexes the first line and must not
    // run on an empty list.
    ASSERT_FALSE(help.lines.empty());
    EXPECT_TRUE(Contains(help.lines[0], "usage"));
    RunResult version = RunGame("--version");
    EXPECT_EQ(version.status, 0);
    ASSERT_EQ(version.lines.size(), 1u);
    EXPECT_TRUE(Contains(version.lines[0], "emberkeep"));
}

TEST(Scripts, AMalformedLineStopsTheRunBeforeTheFirstFrameNamingTheLine) {
    std::string dir = TempDir("script");
    struct Case {
        const char* text;
        const char* line;
    };
    for (Case c : {Case{"1 dump\nx click BtPlay\n", "line 2"}, Case{"# comment\n\n1 fly away\n", "line 3"},
                   Case{"1 axis Sideways 1\n", "line 1"}, Case{"1 axis Horizontal 2\n", "line 1"},
                   Case{"1 toggle toogle_vibracion maybe\n", "line 1"}, Case{"1 accel 1 2\n", "line 1"},
                   Case{"1 dump now\n", "line 1"}, Case{"1 dump\n0x10 dump\n", "line 2"}}) {
        std::string script = WriteFile(dir, "bad.txt", c.text);
        RunResult r = RunGame("--headless --data-dir " + dir + "/data --script " + script + " --seconds 2");
        EXPECT_EQ(r.status, 2) << c.text;
        EXPECT_TRUE(Contains(r.err, c.line)) << c.text << " -> " << r.err;
        // Two of the scripts open with a good dump at 1 s, well inside the 2 s run. No output
        // therefore proves that the whole script is read before anything is played.
        EXPECT_TRUE(r.lines.empty()) << "no frame ran: " << c.text;
    }
}

TEST(Scripts, AFileTooBigOrThatIsNoFileIsRefusedBeforeTheFirstFrame) {
    std::string dir = TempDir("script-size");
    // All comments, a byte past the cap: a file that reads as a script, but too much of one.
    std::string big(16u << 20, '#');
    // 16 << 20 is 16777216 bytes. This newline replaces a '#', so the length stays the same and
    // the text becomes two comment lines; the newline appended next brings it to 16777217.
    big[big.size() / 2] = '\n';
    big += "\n";
    const std::string bigFile = WriteFile(dir, "big.txt", big);
    struct Case {
        std::string args;
        const char* says;
    };
    // /dev/zero never ends and has no useful file size, so refusing it takes a limit on the bytes
    // actually read. The big file covers the ordinary case, one byte over.
    for (const Case& c : {Case{"--script /dev/zero", "larger than 16 MiB"}, Case{"--script " + bigFile, "larger than"},
                          Case{"--replay /dev/zero", "larger than 16 MiB"}, Case{"--replay " + bigFile, "larger than"},
                          Case{"--script " + dir, "is a folder, not a file"},
                          Case{"--replay " + dir, "is a folder, not a file"},
                          Case{"--script " + dir + "/none.txt", "cannot read"}}) {
        RunResult r = RunGame("--headless --data-dir " + dir + "/data --seconds 2 " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(Contains(r.err, c.says)) << c.args << " -> " << r.err;
        EXPECT_TRUE(r.lines.empty()) << c.args;
    }
}

// The script is well formed, so the failure can only come when the click is due at 2 s. The dump
// at 1 s is already printed and the one at 3 s must not follow, which leaves one line.
TEST(Scripts, AnActionOnAMissingObjectEndsTheRunWithTwo) {
    std::string dir = TempDir("missing");
    std::string script = WriteFile(dir, "s.txt", "1 dump\n2 click NoSuchButton\n3 dump\n");
    RunResult r = RunGame("--headless --data-dir " + dir + "/data --script " + script + " --seconds 5");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Contains(r.err, "line 2")) << r.err;
    EXPECT_EQ(r.lines.size(), 1u);
}

TEST(Scripts, AMessageAboutALineEscapesTheBytesItQuotes) {
    std::string dir = TempDir("bytes");
    struct Case {
        std::string text;
        std::string shown;
    };
    // The second text holds a zero byte, so its length is given: 7 bytes for the first line and 14
    // for the second make 21. Without the count the string would stop at the zero; after an edit
    // the count must be worked out again.
    for (const Case& c : {Case{"1 fl\xff" "y\n", "fl\\xFFy"}, Case{std::string("1 dump\n2 click Bt\0\x01X\n", 21), "Bt\\x00\\x01X"}}) {
        std::string script = WriteFile(dir, "bytes.txt", c.text);
        RunResult r = RunGame("--headless --data-dir " + dir + "/data --script " + script + " --seconds 3");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(Contains(r.err, c.shown)) << r.err;
        // Only newlines and the bytes 0x20 to 0x7E may appear. The loop variable is unsigned so
        // that a stray 0xFF is reported as 255 and not as -1.
        for (unsigned char b : r.err) EXPECT_TRUE(b == '\n' || (b >= 0x20 && b < 0x7F)) << "raw byte " << int(b);
    }
}

TEST(Scripts, InspectReportsObjectsAndAmbiguousNames) {
    std::string dir = TempDir("inspect");
    std::string script = WriteFile(dir, "s.txt",
                                   "0.5 inspect tx_crono\n0.5 inspect NoSuchThing\n0.5 inspect Canvas_Menu/BtPlay\n"
                                   "0.5 inspect Canvas_BtPlay/BtPlay\n0.6 quit\n");
    // No --seconds here: the quit at 0.6 ends the run. The four inspects share one time and are
    // answered in the order of the script, which the indexes below rely on.
    RunResult r = RunGame("--headless --data-dir " + dir + "/data --script " + script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_TRUE(Contains(r.lines[0], "\"inspect\":\"tx_crono\",\"exists\":true,\"active\":false,\"text\":\"00:00\""))
        << r.lines[0];
    // Inspecting a name that does not exist is an answer, not an error: the run still ends with 0,
    // unlike a click on such a name.
    EXPECT_TRUE(Contains(r.lines[1], "\"exists\":false")) << r.lines[1];
    EXPECT_TRUE(Contains(r.lines[2], "\"exists\":false")) << "BtPlay is not under the menu: " << r.lines[2];
    EXPECT_TRUE(Contains(r.lines[3], "\"exists\":true")) << r.lines[3];
}

TEST(Scripts, FirstLaunchThenLaterLaunchOnTheSameDataFolder) {
    std::string dir = TempDir("launch");
    std::string script = WriteFile(dir, "s.txt", "10.1 dump\n11 dump\n");
    // Both launches use the very same arguments, so any difference between their dumps comes from
    // what the first one stored in the data folder.
    std::string args = "--headless --data-dir " + dir + "/data --script " + script + " --seconds 11.5 --seed 3";
    RunResult first = RunGame(args);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(first.lines.size(), 2u);
    EXPECT_TRUE(Contains(first.lines[0], "\"estado\":\"inicio\""));
    EXPECT_TRUE(Contains(first.lines[0], "\"panels\":[\"Canvas_Fondo\",\"Canvas_ComoJugar\",\"Canvas_BtBack\"]"))
        << first.lines[0];
    // The comma is part of the match: it ends the number, so 0.85 would not pass for 0.8.
    EXPECT_TRUE(Contains(first.lines[1], "\"fondo_alpha\":0.8,")) << first.lines[1];
    EXPECT_TRUE(Contains(first.lines[1], "\"MostrarAlInicio\":0"));
    RunResult later = RunGame(args);
    ASSERT_EQ(later.status, 0) << later.err;
    ASSERT_EQ(later.lines.size(), 2u);
    EXPECT_TRUE(Contains(later.lines[1], "\"panels\":[\"Canvas_Menu\",\"Canvas_BtPlay\"]")) << later.lines[1];
    EXPECT_TRUE(Contains(later.lines[1], "\"title\":\"shown\"")) << later.lines[1];
}

TEST(Scripts, PlayPauseAndResumeFromAScript) {
    std::string dir = TempDir("play");
    std::string data = dir + "/data";
    // Gets the first-launch help out of the way; otherwise the scripted run on this folder would
    // meet that screen instead of the menu.
    ASSERT_EQ(RunGame("--headless --data-dir " + data + " --seconds 11").status, 0);
    std::string script = WriteFile(dir, "s.txt",
                                   "11 click BtPlay\n11 dump\n13 dump\n17 dump\n17.5 click BtPausa\n18 dump\n"
                                   "20 dump\n20.5 click BtPlay\n21 dump\n");
    RunResult r = RunGame("--headless --data-dir " + data + " --script " + script + " --seconds 22 --seed 1");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 6u);
    // Click and dump are both due at 11 s and run in script order, so the clock already reads
    // 02:30 while the state is still "inicio" two seconds later.
    EXPECT_TRUE(Contains(r.lines[0], "\"tx_crono\":\"02:30\",\"tx_Puntos\":\"0\"")) << r.lines[0];
    EXPECT_TRUE(Contains(r.lines[1], "\"estado\":\"inicio\"")) << "still turning: " << r.lines[1];
    EXPECT_TRUE(Contains(r.lines[2], "\"estado\":\"play\"")) << r.lines[2];
    EXPECT_TRUE(Contains(r.lines[3], "\"estado\":\"pausa\"")) << r.lines[3];
    // Cuts 20 characters: 9 for the key and its colon, 11 for the start of the value. They are
    // compared as text, between dumps at 18 s and 20 s. If the key were missing, substr would
    // throw and the test would fail.
    auto clock = [](const std::string& line) { return line.substr(line.find("\"tiempo\":"), 20); };
    EXPECT_EQ(clock(r.lines[3]), clock(r.lines[4])) << "the clock stands still in pause";
    EXPECT_TRUE(Contains(r.lines[5], "\"estado\":\"play\"")) << r.lines[5];
}
