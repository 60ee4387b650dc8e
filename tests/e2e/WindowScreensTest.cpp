// The game in a real window, driven by a script: the presentation, the menu,
// an open screen and a game in flight are each captured to a PNG, and each
// must be a picture (not one flat colour) that differs from the other three.
// Runs on SDL's offscreen video driver, and on an X window under Xvfb.
#include <gtest/gtest.h>

#if defined(EMBERKEEP_DESKTOP)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "RunGame.h"
#include "Xvfb.h"
#include "platform/SdlTestSupport.h"

namespace {
bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// What each capture is of, and what the dump taken on the same frame says.
struct Capture {
    const char* file;
    double at;
    const char* state;  // a piece of that dump
};

// The presentation runs for the first 10 s; the menu has slid in by 13 s.
constexpr Capture kCaptures[] = {
    {"presentacion.png", 3.0, "\"estado\":\"presentacion\""},
    {"menu.png", 13.0, "\"panels\":[\"Canvas_Menu\",\"Canvas_BtPlay\"]"},
    {"creditos.png", 15.5, "\"CanvasActivado\":\"Canvas_Creditos\""},
    {"vuelo.png", 24.0, "\"estado\":\"play\""},
};

std::string Script(const std::string& dir) {
    std::string s;
    auto shot = [&](const Capture& c) {
        s += std::to_string(c.at) + " dump\n" + std::to_string(c.at) + " screenshot " + dir + "/" + c.file + "\n";
    };
    shot(kCaptures[0]);
    shot(kCaptures[1]);
    s += "13.5 click BtCreditos\n";
    shot(kCaptures[2]);
    s += "16 click BtBack\n17.5 click BtPlay\n"
         // Airborne by then: full speed, a turn, and the breath held.
         "21 slider SliderSpeed 10\n21 axis Horizontal 0.4\n22.5 down BtFuego\n";
    shot(kCaptures[3]);
    s += "24.5 up BtFuego\n25 quit\n";
    return s;
}

// Sets environment variables for the game runs of one test, and puts them back.
class ScopedEnv {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::optional<sdltest::Frame> ReadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sdltest::Frame f;
    if (bytes.empty() || !sdltest::DecodePng(bytes, f)) return std::nullopt;
    return f;
}

// Spread of the brightness over the picture, in 0-255 levels: a flat colour has none.
double BrightnessSpread(const sdltest::Frame& f) {
    double sum = 0, squares = 0;
    std::size_t n = f.rgb.size() / 3;
    for (std::size_t i = 0; i < n; ++i) {
        double y = 0.299 * f.rgb[i * 3] + 0.587 * f.rgb[i * 3 + 1] + 0.114 * f.rgb[i * 3 + 2];
        sum += y;
        squares += y * y;
    }
    double mean = sum / static_cast<double>(n);
    return std::sqrt(std::max(0.0, squares / static_cast<double>(n) - mean * mean));
}

// Share of the pixels whose colour differs clearly between two pictures.
double ChangedShare(const sdltest::Frame& a, const sdltest::Frame& b) {
    std::size_t n = a.rgb.size() / 3, changed = 0;
    for (std::size_t i = 0; i < n; ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
        changed += d > 48;
    }
    return static_cast<double>(changed) / static_cast<double>(n);
}

// A returning player: the first-launch help was seen, so the menu follows the presentation.
std::string ReturningPlayer(const std::string& tag) {
    std::string data = TempDir(tag) + "/data";
    RunGame("--headless --data-dir " + data + " --seconds 11");
    return data;
}

struct Driver {
    const char* name;
    bool underXvfb;
};

class WindowScreensTest : public ::testing::TestWithParam<Driver> {};

constexpr int kWidth = 1024, kHeight = 576;
constexpr double kMinSpread = 12;       // levels of brightness
constexpr double kMinChangedShare = 0.10;
}  // namespace

TEST_P(WindowScreensTest, PresentationMenuScreenAndFlightAreDistinctPictures) {
    ScopedEnv env;
    Xvfb xvfb;
    if (GetParam().underXvfb) {
        std::string display = xvfb.Start();
        if (display.empty()) GTEST_SKIP() << "Xvfb is missing or did not start";
        env.Set("DISPLAY", display);
        env.Set("SDL_VIDEODRIVER", "x11");
    } else {
        env.Set("SDL_VIDEODRIVER", "offscreen");
    }
    std::string data = ReturningPlayer(std::string("window-") + GetParam().name);
    std::string dir = TempDir(std::string("window-shots-") + GetParam().name);
    std::string script = WriteFile(dir, "screens.txt", Script(dir));
    RunResult r = RunGame("--data-dir " + data + " --script " + script + " --seed 4 --seconds 40 --size " +
                          std::to_string(kWidth) + "x" + std::to_string(kHeight));
    if (r.status == 1 && Contains(r.err, "cannot open the window") && !Contains(r.err, "renderer:"))
        GTEST_SKIP() << "no GL ES 3 window can be made here: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Contains(r.err, "ALSA lib")) << "the sound library's noise reaches stderr:\n" << r.err;
    EXPECT_FALSE(Contains(r.err, "cannot write the screenshot")) << r.err;
    ASSERT_EQ(r.lines.size(), std::size(kCaptures)) << r.err;

    std::vector<sdltest::Frame> frames;
    for (std::size_t i = 0; i < std::size(kCaptures); ++i) {
        const Capture& c = kCaptures[i];
        EXPECT_TRUE(Contains(r.lines[i], c.state)) << c.file << " was not taken where expected: " << r.lines[i];
        std::optional<sdltest::Frame> f = ReadPng(dir + "/" + c.file);
        ASSERT_TRUE(f) << "no readable PNG at " << dir << "/" << c.file;
        EXPECT_EQ(f->width, kWidth) << c.file;
        EXPECT_EQ(f->height, kHeight) << c.file;
        double spread = BrightnessSpread(*f);
        std::printf("%s: brightness spread %.1f\n", c.file, spread);
        EXPECT_GT(spread, kMinSpread) << c.file << " is nearly one flat colour";
        frames.push_back(std::move(*f));
    }
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t j = i + 1; j < frames.size(); ++j) {
            if (frames[i].rgb.size() != frames[j].rgb.size()) continue;  // reported above
            double share = ChangedShare(frames[i], frames[j]);
            std::printf("%s vs %s: %.0f%% of the pixels differ\n", kCaptures[i].file, kCaptures[j].file, share * 100);
            EXPECT_GT(share, kMinChangedShare) << kCaptures[i].file << " and " << kCaptures[j].file << " look alike";
        }
    std::printf("pictures in %s\n", dir.c_str());
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowScreensTest,
                         ::testing::Values(Driver{"offscreen", false}, Driver{"xvfb", true}),
                         [](const ::testing::TestParamInfo<Driver>& p) { return std::string(p.param.name); });

#endif
