#if defined(EMBERKEEP_DESKTOP) && __has_include("platform/sdl/SdlPlatform.h")
#include "app/WindowBench.h"

#include <GLES3/gl3.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <ostream>

#include "app/ProcessFigures.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlPlatform.h"

WindowBench::WindowBench(double seconds) : seconds_(seconds) {}

void WindowBench::Mark(const std::string& what) { marks_.emplace_back(what, ProcessFigures::AgeSeconds()); }

void WindowBench::FrameShown(SdlPlatform& platform, bool inFlight) {
    // The offscreen driver's swap returns before the software rasteriser has
    // drawn the frame, and frames would pile up untimed.
    glFinish();
    double now = platform.NowSeconds();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    double cpuNow = static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9;
    if (last_ >= 0 && inFlight) cpuSeconds_ += cpuNow - lastCpu_;
    // A frame's time runs from the previous frame shown to this one, so it
    // holds the game's step, the drawing, the swap and the event polling.
    if (last_ >= 0 && inFlight) {
        frames_.push_back(now - last_);
        timed_ += now - last_;
        const auto stats = platform.renderer().stats();
        drawn_.push_back(
            {stats.world.particles, stats.world.instances, stats.world.drawCalls, stats.uiDrawCalls, cpuNow - lastCpu_});
    }
    last_ = now;
    lastCpu_ = cpuNow;
}

WindowBench::Figures WindowBench::Summarise(std::vector<double> s) {
    Figures f;
    if (s.empty()) return f;
    std::sort(s.begin(), s.end());
    f.frames = static_cast<int>(s.size());
    for (double v : s) f.seconds += v;
    auto fps = [](double t) { return t > 0 ? 1.0 / t : 0.0; };
    f.medianFps = fps(s[s.size() / 2]);
    f.meanFps = fps(f.seconds / f.frames);
    f.slowestFps = fps(s[std::min(s.size() - 1, s.size() * 95 / 100)]);
    return f;
}

void WindowBench::PrintFigures(std::ostream& out, const Figures& f) {
    out << std::fixed << std::setprecision(1) << "median " << f.medianFps << " fps, mean " << f.meanFps
        << " fps, slowest 5% " << f.slowestFps << " fps; " << f.frames << " frames over " << f.seconds << " s\n";
}

void WindowBench::Report(std::ostream& out, int width, int height, const std::string& gl) const {
    out << "bench: GL " << gl << "\n" << std::fixed << std::setprecision(3) << "bench: since the process started:";
    for (std::size_t i = 0; i < marks_.size(); ++i) out << (i ? ", " : " ") << marks_[i].first << " " << marks_[i].second << " s";
    out << "\n";
    out << "bench: in flight " << width << "x" << height << ": ";
    PrintFigures(out, Summarise(frames_));
    // Processor time of every thread (the game's and the rasteriser's) per
    // frame: on a machine others are using too, this moves less than the rate.
    if (!frames_.empty())
        out << std::setprecision(2) << "bench: processor time in flight " << 1000.0 * cpuSeconds_ / static_cast<double>(frames_.size())
            << " ms per frame, all threads\n";
    // The slowest twentieth of the frames beside the middle tenth: what the
    // costly frames draw that the ordinary ones do not.
    if (frames_.size() >= 20) {
        std::vector<std::size_t> order(frames_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return frames_[a] < frames_[b]; });
        auto describe = [&](const char* what, std::size_t from, std::size_t to) {
            double ms = 0, cpuMs = 0, particles = 0, instances = 0, worldDraws = 0, uiDraws = 0;
            for (std::size_t k = from; k < to; ++k) {
                const Drawn& d = drawn_[order[k]];
                ms += frames_[order[k]] * 1000;
                cpuMs += d.cpuSeconds * 1000;
                particles += d.particles, instances += d.instances, worldDraws += d.worldDraws, uiDraws += d.uiDraws;
            }
            const double n = static_cast<double>(to - from);
            out << std::setprecision(1) << "bench: " << what << ": " << ms / n << " ms (processor " << cpuMs / n << " ms), "
                << particles / n
                << " particles, " << instances / n << " instances in " << worldDraws / n << " world draws, "
                << uiDraws / n << " UI draws (means)\n";
        };
        const std::size_t n = order.size();
        describe("middle tenth of the frames", n * 45 / 100, n * 55 / 100);
        describe("slowest 5% of the frames", n * 95 / 100, n);
    }
    // Resident memory now, while the game is in flight.
    out << std::setprecision(1) << "bench: resident in flight " << ProcessFigures::StatusKb("VmRSS") / 1024.0
        << " MB (anonymous " << ProcessFigures::StatusKb("RssAnon") / 1024.0 << " MB)\n";
}

void WindowBench::ReportClearOnly(std::ostream& out, const Figures& f, int width, int height, const std::string& gl) {
    out << "bench: GL " << gl << "\n";
    out << "bench: empty window " << width << "x" << height << ": ";
    PrintFigures(out, f);
}

WindowBench::Figures WindowBench::ClearOnly(SdlPlatform& platform, double seconds) {
    std::vector<double> frames;
    double start = platform.NowSeconds(), last = start;
    int w = 0, h = 0;
    for (double now = start; now - start < seconds;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return Summarise(frames);
        platform.DrawableSize(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(platform.window());
        // The software rasteriser clears lazily, and the offscreen driver's
        // swap waits for nothing: without this the loop would time no work.
        glFinish();
        now = platform.NowSeconds();
        frames.push_back(now - last);
        last = now;
    }
    return Summarise(frames);
}
#endif
