// The simulation must reach the same bits in the browser build (musl's libm)
// as in the native records server (glibc's), so game code calls the game's
// own Mathf::Sin and kin, never the C library's. Only the desktop renderer
// (src/platform/sdl), whose numbers never reach a dump or a recording, may.
// New code that forgets is found here, before a browser's record is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

TEST(OwnMathSources, GameCodeCallsNoCLibraryElementaryFunction) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(EMBERKEEP_SOURCE_DIR) / "src";
    const std::regex call(
        R"((^|[^A-Za-z0-9_.>:]|std::)(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|exp|exp2|expm1|log|log2|log10|log1p|pow|hypot|cbrt)f?\s*\()");
    std::vector<std::string> found;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        const std::string rel = fs::relative(p, src).generic_string();
        if (rel.rfind("platform/sdl/", 0) == 0 || rel == "platform/Mathf.cpp") continue;
        ++files;
        std::ifstream in(p);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            const std::string code = line.substr(0, line.find("//"));
            if (std::regex_search(code, call)) found.push_back(rel + ":" + std::to_string(n) + ": " + line);
        }
    }
    EXPECT_GT(files, 100) << "the sources were not found under " << src;
    for (const std::string& f : found) ADD_FAILURE() << "use Mathf's function: " << f;
}

}  // namespace
