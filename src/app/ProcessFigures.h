#pragma once
// What the kernel tells of this process, for the window benches' figures.
// Header only, so that the minimal window program beside the game's figures
// reads them the same way while linking nothing of the game.
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

class ProcessFigures {
public:
    // Seconds since this process was started by the kernel (10 ms steps);
    // negative when /proc cannot tell.
    static double AgeSeconds() {
        // Field 22 of /proc/self/stat is the start in clock ticks since boot,
        // counted on the boot-time clock; the command name before it may hold
        // spaces, so fields are counted after its closing parenthesis.
        std::ifstream in("/proc/self/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto close = stat.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        for (int i = 3; i <= 22 && fields >> field; ++i) {
        }
        long ticks = sysconf(_SC_CLK_TCK);
        timespec now{};
        if (field.empty() || ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
        double started = std::stod(field) / static_cast<double>(ticks);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
    }

    // A field of /proc/self/status in kB ("VmRSS", "RssAnon"), or -1.
    static long StatusKb(const std::string& name) {
        std::ifstream in("/proc/self/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
        return -1;
    }
};
