// The game's window carries its own icon, the launcher's picture, where the
// desktop shows it (_NET_WM_ICON on X11), rather than the desktop's default.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "RunGame.h"
#include "Xvfb.h"

#if defined(EK_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <optional>
#include <set>
#include <vector>

namespace {

// The next event within the time left, or none.
bool NextEvent(Display* x, XEvent* event, std::chrono::steady_clock::time_point deadline) {
    while (!XPending(x)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{ConnectionNumber(x), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
    XNextEvent(x, event);
    return true;
}

// The window's icon as X holds it: width, height, then one ARGB value a pixel.
std::vector<unsigned long> IconOf(Display* x, Window window, Atom icon) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(x, window, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + count);
        }
        XFree(data);
    }
    return values;
}

TEST(WindowIcon, TheWindowShowsTheGamesOwnIcon) {
    std::optional<Xvfb> xvfb(std::in_place);
    const std::string display = xvfb->Start();
    if (display.empty()) GTEST_SKIP() << "Xvfb is missing or did not start";
    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr) << "cannot reach " << display;
    const Window root = DefaultRootWindow(x);
    const Atom icon = XInternAtom(x, "_NET_WM_ICON", False);
    XSelectInput(x, root, SubstructureNotifyMask);
    XSync(x, False);

    const std::string dir = TempDir("window-icon");
    const std::string command = "DISPLAY=" + display + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
                                std::string(EMBERKEEP_BIN) + " --data-dir " + dir + "/data --seconds 20 --size 320x180 >/dev/null 2>" +
                                dir + "/err.txt";
    FILE* game = popen(command.c_str(), "r");
    ASSERT_NE(game, nullptr);

    // Each window the game makes is watched until one of them has an icon.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::set<Window> watched;
    std::vector<unsigned long> found;
    XEvent event;
    while (found.empty() && NextEvent(x, &event, deadline)) {
        Window window = None;
        if (event.type == CreateNotify) {
            window = event.xcreatewindow.window;
            XSelectInput(x, window, PropertyChangeMask);
            XSync(x, False);
            watched.insert(window);
        } else if (event.type == PropertyNotify && event.xproperty.atom == icon) {
            window = event.xproperty.window;
        }
        // Read after watching: the icon may have come before the watch.
        if (window != None && watched.count(window)) found = IconOf(x, window, icon);
    }
    XCloseDisplay(x);
    xvfb.reset();  // the game's run ends with its display
    pclose(game);

    ASSERT_GE(found.size(), 2u) << "no window of the game got an icon within 15 s";
    const unsigned long width = found[0], height = found[1];
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 64u);
    ASSERT_EQ(found.size(), 2 + width * height);
    // The launcher's picture: a disc on a transparent ground, many colours.
    const unsigned long corner = found[2], centre = found[2 + (height / 2) * width + width / 2];
    EXPECT_EQ(corner >> 24 & 0xff, 0u) << "the corner is not transparent";
    EXPECT_EQ(centre >> 24 & 0xff, 0xffu) << "the centre is not opaque";
    std::set<unsigned long> colours(found.begin() + 2, found.end());
    EXPECT_GT(colours.size(), 50u) << "the icon is nearly one colour";
}

}  // namespace
#endif
