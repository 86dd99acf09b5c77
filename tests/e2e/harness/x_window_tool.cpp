// Window operations that xdotool lacks and that a window manager would
// otherwise do (the test display runs without one):
//   x_window_tool close <window-id>   ask the window to close, as a title-bar
//                                     close button does (WM_DELETE_WINDOW)
//   x_window_tool blur                take the keyboard focus from every window
//   x_window_tool fullscreen <count> <seconds>
//                                     answer the next <count> full-screen
//                                     requests (_NET_WM_STATE) as a window
//                                     manager would: fill the screen and set
//                                     the state, or put both back; prints
//                                     "on <id>" / "off <id>" for each
//   x_window_tool restore <delay-ms> <seconds>
//                                     map the next window that asks to be
//                                     mapped only after <delay-ms>, as a
//                                     window manager restoring a minimised
//                                     window takes its time; prints "mapped <id>"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

struct Saved {
    int x, y;
    unsigned width, height;
};

// Only a window manager acts on _NET_WM_STATE requests; selecting the
// root's substructure notifications is enough to see them (without taking
// over the redirection a real one would).
int act_on_fullscreen_requests(Display* display, int count, int seconds) {
    const Window root = DefaultRootWindow(display);
    const Atom wm_state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    std::map<Window, Saved> saved;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (count > 0) {
        if (!XPending(display) && poll(&fd, 1, seconds * 1000) <= 0) return 1;
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.message_type != wm_state) continue;
        const long action = event.xclient.data.l[0];  // 0 remove, 1 add, 2 toggle
        if (static_cast<Atom>(event.xclient.data.l[1]) != fullscreen &&
            static_cast<Atom>(event.xclient.data.l[2]) != fullscreen)
            continue;
        const Window window = event.xclient.window;
        const bool on = action == 1 || (action == 2 && !saved.count(window));
        if (on) {
            Window child;
            int x = 0, y = 0;
            unsigned width = 0, height = 0, border = 0, depth = 0;
            Window unused;
            XGetGeometry(display, window, &unused, &x, &y, &width, &height, &border, &depth);
            XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
            saved[window] = Saved{x, y, width, height};
            Atom state[] = {fullscreen};
            XChangeProperty(display, window, wm_state, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(state), 1);
            XMoveResizeWindow(display, window, 0, 0, DisplayWidth(display, DefaultScreen(display)),
                              DisplayHeight(display, DefaultScreen(display)));
        } else {
            XDeleteProperty(display, window, wm_state);
            auto before = saved.find(window);
            if (before != saved.end()) {
                XMoveResizeWindow(display, window, before->second.x, before->second.y, before->second.width,
                                  before->second.height);
                saved.erase(before);
            }
        }
        XSync(display, False);
        std::printf("%s %lu\n", on ? "on" : "off", window);
        std::fflush(stdout);
        --count;
    }
    return 0;
}

// Takes the root's redirection, as a window manager holds it, for one map
// request; configure requests meanwhile pass unchanged.
int restore_slowly(Display* display, int delay_ms, int seconds) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        if (!XPending(display) && poll(&fd, 1, seconds * 1000) <= 0) return 1;
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{
                request.x,     request.y,     request.width, request.height, request.border_width,
                request.above, request.detail};
            XConfigureWindow(display, request.window, request.value_mask, &changes);
        } else if (event.type == MapRequest) {
            poll(nullptr, 0, delay_ms);
            XMapWindow(display, event.xmaprequest.window);
            XSelectInput(display, root, NoEventMask);
            XSync(display, False);
            std::printf("mapped %lu\n", event.xmaprequest.window);
            std::fflush(stdout);
            return 0;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s close <window-id> | blur | fullscreen <count> <seconds> | restore <delay-ms> "
                     "<seconds>\n",
                     argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_window_tool: cannot open display\n");
        return 1;
    }
    if (std::strcmp(argv[1], "close") == 0 && argc == 3) {
        const Window window = std::strtoul(argv[2], nullptr, 0);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    } else if (std::strcmp(argv[1], "fullscreen") == 0 && argc == 4) {
        const int status = act_on_fullscreen_requests(display, std::atoi(argv[2]), std::atoi(argv[3]));
        XCloseDisplay(display);
        return status;
    } else if (std::strcmp(argv[1], "restore") == 0 && argc == 4) {
        const int status = restore_slowly(display, std::atoi(argv[2]), std::atoi(argv[3]));
        XCloseDisplay(display);
        return status;
    } else if (std::strcmp(argv[1], "blur") == 0) {
        XSetInputFocus(display, None, RevertToNone, CurrentTime);
    } else {
        std::fprintf(stderr, "x_window_tool: unknown command %s\n", argv[1]);
        XCloseDisplay(display);
        return 2;
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
