// A system tray on the test display, as a desktop panel provides one: it takes the tray
// selection of screen 0, announces itself to the clients, and prints "managing", then
// "docked" for each icon that asks to be docked, until it is stopped. With "--times" each
// icon's line also names the process that owns the icon and the moment of the request on the
// monotonic clock, in nanoseconds: "docked PID NANOSECONDS" (PID 0 when the icon does not say).
// With "--shown" the tray is on screen, at the bottom left, so that its icons can be clicked.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr long requestDock = 0;

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// The process that owns the window, as the toolkit records it in _NET_WM_PID.
unsigned long owningProcess(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    unsigned long process = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &remaining, &data) == Success &&
        data && count == 1 && format == 32) {
        process = *reinterpret_cast<unsigned long*>(data);
    }
    if (data) XFree(data);
    return process;
}

}  // namespace

int main(int argc, char** argv) {
    const auto hasOption = [&](const char* option) {
        return std::any_of(argv + 1, argv + argc, [&](const char* argument) { return std::strcmp(argument, option) == 0; });
    };
    const bool reportsTimes = hasOption("--times");
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const Window root = DefaultRootWindow(display);
    const Window tray = XCreateSimpleWindow(display, root, 0, 0, 200, 24, 0, 0, 0);
    const Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    const long horizontal = 0;
    XChangeProperty(display, tray, XInternAtom(display, "_NET_SYSTEM_TRAY_ORIENTATION", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&horizontal), 1);
    if (hasOption("--shown")) {
        XMoveWindow(display, tray, 0, DisplayHeight(display, DefaultScreen(display)) - 24);
        XMapWindow(display, tray);
    }
    XSetSelectionOwner(display, selection, tray, CurrentTime);
    if (XGetSelectionOwner(display, selection) != tray) return 1;

    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long>(selection);
    manager.xclient.data.l[2] = static_cast<long>(tray);
    XSendEvent(display, root, False, StructureNotifyMask, &manager);
    XFlush(display);
    std::puts("managing");
    std::fflush(stdout);

    // An icon whose owner ended before the tray took it in only answers with errors.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.message_type != opcode || event.xclient.data.l[1] != requestDock) continue;
        const long long requested = monotonicNanoseconds();
        const auto icon = static_cast<Window>(event.xclient.data.l[2]);
        XReparentWindow(display, icon, tray, 0, 0);
        XMapWindow(display, icon);
        XFlush(display);
        if (reportsTimes) {
            std::printf("docked %lu %lld\n", owningProcess(display, icon), requested);
        } else {
            std::puts("docked");
        }
        std::fflush(stdout);
    }
}
