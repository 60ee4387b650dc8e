#pragma once
#include <iosfwd>
#include <string>
#include <vector>

class SdlPlatform;

// Frame-rate figures of a window run for scripts/bench: how long the first
// frame takes to show, and how fast frames come while the dragon is in
// flight or while the window only clears. Figures go to stderr, as stdout
// carries nothing but state dumps.
class WindowBench {
public:
    struct Figures {
        int frames = 0;
        double seconds = 0;      // sum of the timed frames
        double medianFps = 0;    // from the median frame time
        double meanFps = 0;      // frames / seconds
        double slowestFps = 0;   // from the 95th percentile frame time
    };

    // Times frames in flight until `seconds` of them have been shown.
    explicit WindowBench(double seconds);

    // Marks a point of the start-up (window open, game built, ...) by its
    // time since the process started.
    void Mark(const std::string& what);
    // Call once a frame has been handed to the window; waits until it is
    // drawn. `inFlight`: the frame was of a game in play.
    void FrameShown(SdlPlatform& platform, bool inFlight);
    bool done() const { return timed_ >= seconds_; }
    void Report(std::ostream& out, int width, int height, const std::string& gl) const;

    // Draws nothing but a clear colour for `seconds`, as fast as the window allows.
    static Figures ClearOnly(SdlPlatform& platform, double seconds);
    static void ReportClearOnly(std::ostream& out, const Figures& f, int width, int height, const std::string& gl);

    static Figures Summarise(std::vector<double> frameSeconds);

private:
    static void PrintFigures(std::ostream& out, const Figures& f);

    double seconds_;
    double timed_ = 0;
    double last_ = -1;
    std::vector<double> frames_;
    // What each timed frame drew, to tell what the slowest frames hold.
    struct Drawn {
        int particles = 0, instances = 0, worldDraws = 0, uiDraws = 0;
        double cpuSeconds = 0;  // processor time of every thread in the frame
    };
    std::vector<Drawn> drawn_;
    double lastCpu_ = 0, cpuSeconds_ = 0;  // process time, all threads
    std::vector<std::pair<std::string, double>> marks_;
};
