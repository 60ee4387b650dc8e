#pragma once
// Runs the built emberkeep executable and collects what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

struct RunResult {
    int status = -1;
    std::vector<std::string> lines;  // stdout, one entry per line
    std::string err;
};

// The folders a test binary made for its runs, removed when it exits (an
// installed package alone takes some 200 MB).
class MadeTempDirs {
public:
    ~MadeTempDirs() {
        std::error_code ignored;
        for (const auto& dir : dirs_) std::filesystem::remove_all(dir, ignored);
    }
    void Add(std::filesystem::path dir) { dirs_.push_back(std::move(dir)); }

    static MadeTempDirs& Instance() {
        static MadeTempDirs made;
        return made;
    }

private:
    std::vector<std::filesystem::path> dirs_;
};

inline std::string TempDir(const std::string& tag) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("ek-" + tag + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    MadeTempDirs::Instance().Add(dir);
    return dir.string();
}

inline std::string WriteFile(const std::string& dir, const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// `args` are passed through a shell; keep them to plain words and paths.
inline RunResult RunGame(const std::string& args) {
    std::string errFile = TempDir("stderr") + "/err.txt";
    std::string cmd = std::string(EMBERKEEP_BIN) + " " + args + " 2>" + errFile;
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 65536> buf{};
    std::string out;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
    std::ifstream e(errFile);
    std::stringstream es;
    es << e.rdbuf();
    r.err = es.str();
    return r;
}
