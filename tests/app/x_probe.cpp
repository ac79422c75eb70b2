// Looks at and acts on one window of the virtual display for the window tests:
//   x_probe close WIN              asks WIN to close as a window manager's close button does (WM_DELETE_WINDOW)
//   x_probe board WIN              what stands on each square of a board window: "W" white, "B" black, "-" empty,
//                                  the top row first (rank 8 unless the board is turned), rows separated by "/"
//   x_probe pixel WIN X Y          the colour at (X, Y) as RRGGBB
//   x_probe darkest WIN X0 Y0 X1 Y1  the lowest channel value of the rectangle's pixels (0 for black text, 255
//                                  for white)
//   x_probe ink WIN X0 Y0 X1 Y1    how many pixels of the rectangle (X1 and Y1 exclusive) are not white
//   x_probe count WIN X0 Y0 X1 Y1 RRGGBB   how many pixels of the rectangle have exactly that colour
//   x_probe hash WIN X0 Y0 X1 Y1   a checksum of the rectangle's pixels, to see that it changed
//   x_probe framed WIN RRGGBB      the squares of a board window framed in that colour (a mark of the engine's
//                                  move), by name, separated by spaces
//   x_probe stop-on-title WIN TEXT PID   waits until WIN's title contains TEXT and stops PID (SIGSTOP) the moment
//                                  the window system reports it; prints "ready" once it watches the title
// The images are taken from the window as it is shown, so a covered window reads as what covers it.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/types.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb at(XImage* image, int x, int y) {
    const unsigned long p = XGetPixel(image, x, y);
    return Rgb{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

int close_window(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return sent ? 0 : 1;
}

// The title as the program set it, in UTF-8 (which XFetchName does not read).
bool title_has(Display* display, Window window, const char* text) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* name = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_NAME", False);
    const bool has = XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format,
                                        &count, &after, &name) == Success &&
                     name && std::strstr(reinterpret_cast<const char*>(name), text);
    if (name) XFree(name);
    return has;
}

// The title is watched through the window system's notices of its changes rather than polled, and the program
// is stopped at each notice before the new title is read (and let go again when it is not the one), so that it
// stops the moment it has shown the title.
int stop_on_title(Display* display, Window window, const char* text, pid_t pid) {
    if (pid <= 1) return 2;  // never a process group or the system's first process
    XSelectInput(display, window, PropertyChangeMask);
    XSync(display, False);
    std::puts("ready");
    std::fflush(stdout);
    const Atom names[2] = {XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "WM_NAME", False)};
    if (title_has(display, window, text)) return kill(pid, SIGSTOP) == 0 ? 0 : 1;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != PropertyNotify || (event.xproperty.atom != names[0] && event.xproperty.atom != names[1]))
            continue;
        if (kill(pid, SIGSTOP) != 0) return 1;
        if (title_has(display, window, text)) return 0;
        kill(pid, SIGCONT);
    }
}

// Pieces have a pure white or pure black body; the squares, the cursor and the margins are never pure. A column
// of samples through the centre of the square decides. (On boards much smaller than the default the filtered
// pieces are no longer pure: read their squares' pixels instead.)
char square_contents(XImage* image, int file, int rank, int margin, int size) {
    const int cx = margin + file * size + size / 2, cy = margin + (7 - rank) * size + size / 2;
    int whites = 0, blacks = 0;
    for (int dy = -size / 8; dy <= size / 4; dy += 2) {
        const Rgb c = at(image, cx, cy + dy);
        whites += c.r == 255 && c.g == 255 && c.b == 255;
        blacks += c.r == 0 && c.g == 0 && c.b == 0;
    }
    if (whites > blacks) return 'W';
    return blacks > 0 ? 'B' : '-';
}

bool same(Rgb c, unsigned rgb) { return unsigned(c.r << 16 | c.g << 8 | c.b) == rgb; }

// A frame is drawn just inside the square's edges: the middle of its left and top sides.
bool framed(XImage* image, int file, int rank, int margin, int size, unsigned rgb) {
    const int x = margin + file * size, y = margin + (7 - rank) * size;
    return same(at(image, x + 3, y + size / 2), rgb) && same(at(image, x + size / 2, y + 3), rgb);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: x_probe close|board|pixel|ink|count|hash|framed|stop-on-title WIN [ARGS]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("x_probe: no display\n", stderr);
        return 1;
    }
    const char* command = argv[1];
    const Window window = Window(std::strtoul(argv[2], nullptr, 0));
    if (std::strcmp(command, "close") == 0) return close_window(display, window);
    if (std::strcmp(command, "stop-on-title") == 0 && argc == 5)
        return stop_on_title(display, window, argv[3], pid_t(std::atol(argv[4])));

    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    XImage* image =
        XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        std::fputs("x_probe: cannot read the window\n", stderr);
        return 1;
    }
    int status = 0;
    if (std::strcmp(command, "board") == 0) {
        // The board is the window's height square, its margin 16 pixels of 432, with the evaluation bar beside it.
        const int margin = (16 * attributes.height + 216) / 432, size = (attributes.height - 2 * margin) / 8;
        for (int rank = 7; rank >= 0; --rank) {
            for (int file = 0; file < 8; ++file) std::putchar(square_contents(image, file, rank, margin, size));
            if (rank > 0) std::putchar('/');
        }
        std::putchar('\n');
    } else if (std::strcmp(command, "pixel") == 0 && argc == 5) {
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        if (x < 0 || y < 0 || x >= attributes.width || y >= attributes.height) {
            status = 1;
        } else {
            const Rgb c = at(image, x, y);
            std::printf("%02X%02X%02X\n", c.r, c.g, c.b);
        }
    } else if ((std::strcmp(command, "count") == 0 && argc == 8) || (std::strcmp(command, "hash") == 0 && argc == 7)) {
        const bool hash = command[0] == 'h';
        const unsigned rgb = hash ? 0 : unsigned(std::strtoul(argv[7], nullptr, 16));
        const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]);
        const int x1 = std::min(std::atoi(argv[5]), attributes.width),
                  y1 = std::min(std::atoi(argv[6]), attributes.height);
        unsigned long long value = hash ? 1469598103934665603ull : 0;
        for (int y = std::max(y0, 0); y < y1; ++y)
            for (int x = std::max(x0, 0); x < x1; ++x) {
                const Rgb c = at(image, x, y);
                if (hash)
                    value = (value ^ unsigned(c.r << 16 | c.g << 8 | c.b)) * 1099511628211ull;
                else
                    value += same(c, rgb);
            }
        std::printf("%llu\n", value);
    } else if (std::strcmp(command, "framed") == 0 && argc == 4) {
        const unsigned rgb = unsigned(std::strtoul(argv[3], nullptr, 16));
        const int margin = (16 * attributes.height + 216) / 432, size = (attributes.height - 2 * margin) / 8;
        const char* separator = "";
        for (int rank = 0; rank < 8; ++rank)
            for (int file = 0; file < 8; ++file)
                if (framed(image, file, rank, margin, size, rgb)) {
                    std::printf("%s%c%c", separator, 'a' + file, '1' + rank);
                    separator = " ";
                }
        std::putchar('\n');
    } else if (std::strcmp(command, "darkest") == 0 && argc == 7) {
        const int x0 = std::max(0, std::atoi(argv[3])), y0 = std::max(0, std::atoi(argv[4]));
        const int x1 = std::min(attributes.width, std::atoi(argv[5])),
                  y1 = std::min(attributes.height, std::atoi(argv[6]));
        int darkest = 255;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = at(image, x, y);
                darkest = std::min(darkest, std::min(c.r, std::min(c.g, c.b)));
            }
        std::printf("%d\n", darkest);
    } else if (std::strcmp(command, "ink") == 0 && argc == 7) {
        int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]), x1 = std::atoi(argv[5]), y1 = std::atoi(argv[6]);
        if (x1 > attributes.width) x1 = attributes.width;
        if (y1 > attributes.height) y1 = attributes.height;
        long count = 0;
        for (int y = y0 < 0 ? 0 : y0; y < y1; ++y)
            for (int x = x0 < 0 ? 0 : x0; x < x1; ++x) {
                const Rgb c = at(image, x, y);
                count += !(c.r == 255 && c.g == 255 && c.b == 255);
            }
        std::printf("%ld\n", count);
    } else {
        std::fputs("x_probe: unknown command\n", stderr);
        status = 2;
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return status;
}
