// Window operations that xdotool lacks and that a window manager would
// otherwise do (the test display runs without one):
//   x_window_tool close <window-id>   ask the window to close, as a title-bar
//                                     close button does (WM_DELETE_WINDOW)
//   x_window_tool blur                take the keyboard focus from every window

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s close <window-id> | blur\n", argv[0]);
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
