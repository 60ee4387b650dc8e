// Headless runs lay the screen out for --size, and say where each widget
// stands: inspect's "shown" and "rect", and the dump's "ui" list.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "RunGame.h"

namespace {
struct Box {
    double x, y, w, h;
};

// Every "rect":[x,y,w,h] of a line, in order.
std::vector<Box> Rects(const std::string& line) {
    static const std::regex rect(R"re("rect":\[([-0-9.e+]+),([-0-9.e+]+),([-0-9.e+]+),([-0-9.e+]+)\])re");
    std::vector<Box> out;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), rect); it != std::sregex_iterator(); ++it)
        out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return out;
}

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

struct Size {
    int w, h;
};

class WindowSizeScript : public ::testing::TestWithParam<Size> {};

TEST_P(WindowSizeScript, TheMenuIsLaidOutForTheSizeGivenAndReportedInWindowPixels) {
    const Size s = GetParam();
    std::string dir = TempDir("size");
    std::string data = dir + "/data";
    RunGame("--headless --data-dir " + data + " --seconds 11");  // the first-launch help, seen
    std::string script = WriteFile(dir, "s.txt", "12.5 inspect BtPlay\n12.5 inspect BtPausa\n12.5 inspect Dragon\n12.5 dump\n");
    std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
    RunResult r = RunGame("--headless --size " + size + " --data-dir " + data + " --script " + script + " --seconds 13");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u);

    // The play button: on the screen, centred across it, against its bottom edge.
    const std::string& play = r.lines[0];
    EXPECT_TRUE(Contains(play, "\"shown\":true")) << play;
    std::vector<Box> rect = Rects(play);
    ASSERT_EQ(rect.size(), 1u) << play;
    EXPECT_NEAR(rect[0].x + rect[0].w / 2, s.w / 2.0, 1) << play;
    EXPECT_GT(rect[0].y, s.h * 0.6) << play;
    EXPECT_LE(rect[0].y + rect[0].h, s.h) << play;
    // Drawn at the smaller of the two scales: 270 x 128 units, grown by
    // half on a window taller than wide.
    double scale = std::min(s.w / 1280.0, s.h / 720.0) * (s.w < s.h ? 1.5 : 1.0);
    EXPECT_NEAR(rect[0].w, 270 * scale, 0.5) << play;
    EXPECT_NEAR(rect[0].h, 128 * scale, 0.5) << play;

    // The pause button waits off the screen; the dragon has no rectangle.
    EXPECT_TRUE(Contains(r.lines[1], "\"shown\":false")) << r.lines[1];
    EXPECT_TRUE(Contains(r.lines[2], "\"rect\":null")) << r.lines[2];

    // The dump lists the shown buttons and labels, the play button with its own rectangle.
    const std::string& dump = r.lines[3];
    auto ui = dump.find("\"ui\":[");
    ASSERT_NE(ui, std::string::npos) << dump;
    EXPECT_TRUE(Contains(dump.substr(ui), "{\"name\":\"BtPlay\",\"rect\":[")) << dump.substr(ui);
    EXPECT_FALSE(Contains(dump.substr(ui), "\"BtPausa\"")) << "a hidden button is not listed";
    std::vector<Box> all = Rects(dump.substr(ui));
    ASSERT_GT(all.size(), 8u);
    for (const Box& b : all) {
        EXPECT_GE(b.x, -0.5) << dump.substr(ui);
        EXPECT_GE(b.y, -0.5);
        EXPECT_LE(b.x + b.w, s.w + 0.5);
        EXPECT_LE(b.y + b.h, s.h + 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizeScript, ::testing::Values(Size{720, 1280}, Size{2560, 1080}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });
}  // namespace

// Esc in play pauses, and Esc in pause resumes.
TEST(EscapeKey, PausesAGameAndResumesIt) {
    std::string dir = TempDir("esc");
    std::string data = dir + "/data";
    RunGame("--headless --data-dir " + data + " --seconds 11");
    std::string script = WriteFile(dir, "s.txt",
                                   "11 click BtPlay\n20 key Escape down\n20.1 key Escape up\n21.5 dump\n"
                                   "22 key Escape down\n22.1 key Escape up\n23.5 dump\n");
    RunResult r = RunGame("--headless --data-dir " + data + " --script " + script + " --seconds 24");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_TRUE(Contains(r.lines[0], "\"estado\":\"pausa\"")) << r.lines[0].substr(0, 120);
    EXPECT_TRUE(Contains(r.lines[0], "{\"name\":\"TxPausa\"")) << "the paused sign is shown";
    EXPECT_TRUE(Contains(r.lines[1], "\"estado\":\"play\"")) << r.lines[1].substr(0, 120);
    EXPECT_FALSE(Contains(r.lines[1], "\"TxPausa\""));
}
