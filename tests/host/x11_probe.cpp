// Test helper: waits for a shown top-level X11 window with the given title, prints its
// geometry as "X Y W H", then, with "type TEXT", types the letters and digits of TEXT and
// Return into it, or with "close" asks it to close the way a window manager does.
//   x11_probe TITLE TIMEOUT_MS [close | type TEXT]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string windowName(Display* d, Window w) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success && data) {
        name.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
        return name;
    }
    char* legacy = nullptr;
    if (XFetchName(d, w, &legacy) && legacy) {
        name = legacy;
        XFree(legacy);
    }
    return name;
}

Window find(Display* d, Window root, const std::string& title) {
    Window r, parent, *kids = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, root, &r, &parent, &kids, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable && windowName(d, kids[i]) == title)
            found = kids[i];
    }
    if (kids) XFree(kids);
    return found;
}

void key(Display* d, Window w, KeySym sym) {
    XEvent e{};
    e.xkey.display = d;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(d, sym);
    e.xkey.time = CurrentTime;
    for (int type : {KeyPress, KeyRelease}) {
        e.xkey.type = type;
        XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE TIMEOUT_MS [close]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const int timeoutMs = std::atoi(argv[2]);
    const bool close = argc > 3 && std::strcmp(argv[3], "close") == 0;
    const char* text = argc > 4 && std::strcmp(argv[3], "type") == 0 ? argv[4] : nullptr;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "x11_probe: no display\n");
        return 2;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Window w = 0;
    while (!(w = find(d, DefaultRootWindow(d), title))) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "x11_probe: no shown window titled \"%s\"\n", title.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    std::printf("%d %d %d %d\n", x, y, a.width, a.height);
    std::fflush(stdout);
    if (text) {
        // Without a window manager nobody gives the window the keyboard: take it like one would.
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Lower-case letters and digits only: their key symbols are their own characters.
        for (const char* c = text; *c; ++c) {
            char one[2] = {*c, 0};
            key(d, w, XStringToKeysym(one));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        key(d, w, XK_Return);
    }
    if (close) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        XFlush(d);
    }
    XCloseDisplay(d);
    return 0;
}
