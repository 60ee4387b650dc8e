// The reference beside the game's window figures: a program that does nothing
// but open an SDL2 window with an OpenGL ES 3 context and clear it, linked
// with SDL2 and GLES only. Prints, like the game's --bench-clear and
// --bench-fps runs, when its first frame was shown (since the kernel started
// the process), its frame rate while clearing, and its resident memory.
//
//   bench_MinimalWindow [SECONDS] [WxH]   clear for SECONDS (default 5)
#include <GLES3/gl3.h>
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/ProcessFigures.h"


int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 5;
    int w = 1280, h = 720;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "usage: bench_MinimalWindow [SECONDS] [WxH]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "minimal window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "minimal window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    std::vector<double> frames;
    double first = -1;
    Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter(), last = start;
    for (bool open = true; open;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) open = false;
        glViewport(0, 0, w, h);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        glFinish();
        if (first < 0) first = ProcessFigures::AgeSeconds();
        Uint64 now = SDL_GetPerformanceCounter();
        frames.push_back(static_cast<double>(now - last) / static_cast<double>(freq));
        last = now;
        if (static_cast<double>(now - start) / static_cast<double>(freq) >= seconds) break;
    }
    long rss = ProcessFigures::StatusKb("VmRSS"), anon = ProcessFigures::StatusKb("RssAnon");
    std::sort(frames.begin(), frames.end());
    double median = frames.empty() ? 0 : frames[frames.size() / 2];
    std::printf("minimal window %dx%d: first frame shown %.3f s; clearing median %.1f fps over %zu frames; "
                "resident %.1f MB (anonymous %.1f MB)\n",
                w, h, first, median > 0 ? 1 / median : 0.0, frames.size(), rss / 1024.0, anon / 1024.0);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
