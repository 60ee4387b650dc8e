// `cmake --install` of this build puts the game where a Linux desktop finds
// it: the executables, the launcher entry, the icons and the software-centre
// description, under whatever prefix is asked for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "RunGame.h"

namespace fs = std::filesystem;

namespace {
// The launcher entry, the icons and the description are all named after this id, and the latter
// two refer to each other or the launcher by it, so a rename has to reach each of them.
const std::string kAppId = "com.emberforge.emberkeep";

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Reads the bytes as they are, PNG files included. A file that can't be opened gives an empty
// string, which then fails the caller's checks.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command; its exit status, with stdout and stderr together in `output`.
int Shell(const std::string& command, std::string& output) {
    // Give it one simple command: the redirection is added at the end, so in a list joined by
    // semicolons only the last command's stderr would be caught. The result is -1 when the shell
    // can't be started or is ended by a signal, which no exit status can equal.
    output.clear();
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    // Reads to the end of the pipe before closing it, so a command with much output can finish
    // writing and report its own status.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

bool OnPath(const std::string& tool) {
    std::string out;
    return Shell("command -v " + tool, out) == 0;
}

// The build folder is where the game's executable was built.
std::string BuildDir() { return fs::path(EMBERKEEP_BIN).parent_path().string(); }

// The defaults match no real image, so a file that isn't a PNG fails the size and colour checks
// without a separate error path.
struct PngHeader {
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = -1;
};

PngHeader ReadPngHeader(const fs::path& p) {
    std::string b = ReadText(p);
    PngHeader h;
    // 29 bytes reach to the end of the header's data: 8 of signature, 4 of length, 4 of type and
    // 13 of data. The type therefore sits at 12, the width at 16 and the height at 20.
    if (b.size() < 29 || b.compare(1, 3, "PNG") != 0 || b.compare(12, 4, "IHDR") != 0) return h;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // PNG stores numbers with the high byte first: 00 00 01 00 gives 256. The cast to an
        // unsigned byte matters where char is signed, as a byte of 0x80 or more would otherwise
        // spread ones over the bits above it.
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
        return v;
    };
    h.width = be32(16);
    h.height = be32(20);
    h.bitDepth = static_cast<std::uint8_t>(b[24]);
    h.colourType = static_cast<std::uint8_t>(b[25]);
    return h;
}

// The install runs once, before the first test, into a fresh prefix that the tests share. They
// should only read from it, or one test could change what the next one finds.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = TempDir("install") + "/prefix";
        status_ = Shell("cmake --install " + BuildDir() + " --prefix " + prefix_, log_);
    }
    // Checked before each test, so a failed install stops every test body and shows the install's
    // log, rather than a string of missing files.
    void SetUp() override { ASSERT_EQ(status_, 0) << "cmake --install failed:\n" << log_; }
    static fs::path Installed(const std::string& relative) { return fs::path(prefix_) / relative; }

    static inline std::string prefix_, log_;
    // Starts as a failure, so only an install that really ran and returned zero lets the tests go
    // on.
    static inline int status_ = -1;
};
}  // namespace

TEST_F(InstallTest, PutsTheExecutablesInBinAndTheInstalledGameRuns) {
    for (const char* name : {"bin/emberkeep", "bin/emberkeep-records"}) {
        struct stat st {};
        ASSERT_EQ(stat(Installed(name).c_str(), &st), 0) << name << " is missing";
        EXPECT_TRUE(st.st_mode & S_IXUSR) << name << " is not executable";
    }
    std::string out;
    ASSERT_EQ(Shell(Installed("bin/emberkeep").string() + " --version", out), 0) << out;
    EXPECT_TRUE(Contains(out, "emberkeep ")) << out;
    std::string data = TempDir("install-run") + "/data";
    // Goes beyond --version: one second of headless play shows that the installed copy can start
    // the game itself, with an empty data folder and no window.
    EXPECT_EQ(Shell(Installed("bin/emberkeep").string() + " --headless --seconds 1 --data-dir " + data, out), 0) << out;
}

TEST_F(InstallTest, TheLauncherEntryIsAGameThatStartsTheInstalledExecutableWithItsIcon) {
    fs::path desktop = Installed("share/applications/" + kAppId + ".desktop");
    ASSERT_TRUE(fs::exists(desktop));
    std::string text = ReadText(desktop);
    // Each line that desktops read to list, start and draw the game.
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Emberkeep\n", "\nExec=emberkeep\n",
                             "\nTerminal=false\n", "\nCategories=Game;ArcadeGame;\n"})
        EXPECT_TRUE(Contains(text, line)) << "no line " << line << " in\n" << text;
    // The newlines at both ends demand the whole line, so an icon given with a path or a .png
    // ending would not match.
    EXPECT_TRUE(Contains(text, "\nIcon=" + kAppId + "\n")) << text;
}

TEST_F(InstallTest, TheIconComesInEverySizeItsFolderNames) {
    const std::regex sizeFolder(R"((\d+)x(\d+))");
    int found = 0;
    for (const auto& dir : fs::directory_iterator(Installed("share/icons/hicolor"))) {
        std::smatch m;
        std::string name = dir.path().filename().string();
        // The whole folder name must be two numbers around an x. A folder such as "scalable" is
        // passed over, while 48x48 must hold an image of 48 by 48.
        if (!std::regex_match(name, m, sizeFolder)) continue;
        fs::path icon = dir.path() / "apps" / (kAppId + ".png");
        ASSERT_TRUE(fs::exists(icon)) << icon;
        PngHeader h = ReadPngHeader(icon);
        EXPECT_EQ(h.width, std::stoul(m[1])) << icon;
        EXPECT_EQ(h.height, std::stoul(m[2])) << icon;
        EXPECT_EQ(h.bitDepth, 8) << icon;
        EXPECT_EQ(h.colourType, 6) << icon << " should be RGBA, its round edge see-through";
        ++found;
    }
    // Without this count the loop would pass when no folder matched.
    EXPECT_GT(found, 0) << "no icon under share/icons/hicolor";
    EXPECT_TRUE(fs::exists(Installed("share/icons/hicolor/256x256/apps/" + kAppId + ".png")))
        << "software centres look for a 256x256 icon";
}

TEST_F(InstallTest, TheDescriptionNamesTheLauncherAndTheInstalledVersion) {
    fs::path metainfo = Installed("share/metainfo/" + kAppId + ".metainfo.xml");
    ASSERT_TRUE(fs::exists(metainfo));
    std::string xml = ReadText(metainfo);
    EXPECT_TRUE(Contains(xml, "<id>" + kAppId + "</id>")) << xml;
    EXPECT_TRUE(Contains(xml, "<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>")) << xml;
    EXPECT_TRUE(Contains(xml, "<binary>emberkeep</binary>")) << xml;
    std::string version;
    ASSERT_EQ(Shell(Installed("bin/emberkeep").string() + " --version", version), 0);
    // Cuts the program's name and the trailing newline, so "emberkeep 1.2.3\n" becomes "1.2.3".
    // The search below leaves the tag open after the version, since more attributes may follow it.
    version = version.substr(version.find(' ') + 1);
    version.erase(version.find_last_not_of("\n") + 1);
    EXPECT_TRUE(Contains(xml, "<release version=\"" + version + "\"")) << "the newest release should be " << version;
}

// The freedesktop.org validators, where installed (Debian packages
// desktop-file-utils and appstream, both in scripts/setup).
TEST_F(InstallTest, TheLauncherEntryAndDescriptionPassTheValidators) {
    // Either tool alone is enough for the test to count. With neither, it is reported as skipped,
    // so that a machine without them doesn't show a pass for checks that never ran.
    bool any = false;
    std::string out;
    if (OnPath("desktop-file-validate")) {
        any = true;
        EXPECT_EQ(Shell("desktop-file-validate " + Installed("share/applications/" + kAppId + ".desktop").string(), out),
                  0)
            << out;
        // A warning need not change the exit status, so the output has to be empty too.
        EXPECT_EQ(out, "") << "warnings from desktop-file-validate";
    }
    if (OnPath("appstreamcli")) {
        any = true;
        // Checks the description against the installed launcher entry and icons too.
        EXPECT_EQ(Shell("appstreamcli validate-tree --no-net " + prefix_, out), 0) << out;
        // Validates the description on its own as well, with --strict for a harsher verdict and
        // --no-net so that the result doesn't hang on a connection.
        EXPECT_EQ(Shell("appstreamcli validate --no-net --strict " +
                            Installed("share/metainfo/" + kAppId + ".metainfo.xml").string(),
                        out),
                  0)
            << out;
    }
    if (!any) GTEST_SKIP() << "neither desktop-file-validate nor appstreamcli is installed";
}
