// One window-list sample with thirty windows: the filter through WindowEdge.stack alone,
// and the whole sample (the X window manager's lists, every window's hints and frame, the
// filter) from a private Xvfb with openbox, as the frame loop takes it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "navigation/window_edge.h"
#include "platform/desktop_services.h"
#include "platform/x_session.h"

using namespace quillbox;
using namespace std::chrono_literals;

namespace {

std::vector<WindowInfo> thirtyWindows() {
    std::vector<WindowInfo> list;
    for (int i = 0; i < 30; ++i) {
        // Windows 9, 19 and 29 get layer 20, and windows 7, 15 and 23 are off screen, so 24 of the
        // thirty are on-screen windows at layer 0. All bounds lie inside the 1920 x 1080 screen:
        // the last spans x 1160 to 1863.
        WindowInfo w{.ownerPid = 1000 + i % 7, .layer = i % 10 == 9 ? 20 : 0, .isOnscreen = i % 8 != 7,
                     .alpha = 1.0, .number = 0x1a00001 + i * 0x100,
                     .bounds = Rect(40.0 * i, 30.0 * (i % 12), 500 + 7 * i, 380 + 3 * i)};
        list.push_back(w);
    }
    return list;
}

void BM_WindowEdgeStack30(benchmark::State& state) {
    const auto list = thirtyWindows();
    const Rect screen(0, 0, 1920, 1080);
    for (auto _ : state) {
        auto ledges = WindowEdge::stack(list, screen, 1080);
        benchmark::DoNotOptimize(ledges.data());
    }
}
BENCHMARK(BM_WindowEdgeStack30);

// Thirty plain windows of another process (our own would be left out of the list), which
// keeps them until it is ended.
pid_t thirtyWindowsElsewhere(const std::string& display) {
    // The parent returns at once, with -1 if the fork failed. The child opens its own X connection
    // and leaves through _exit, which skips the exit handlers and static destructors it inherited
    // from the benchmark.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) ::_exit(1);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    for (int i = 0; i < 30; ++i) {
        const xcb_window_t w = xcb_generate_id(c);
        const std::uint32_t values[] = {screen->white_pixel};
        // x runs from 20 to 1093, while y starts over after twenty windows and stays at or below
        // 381.
        const std::int16_t x = static_cast<std::int16_t>(20 + 37 * i), y = static_cast<std::int16_t>(20 + 19 * (i % 20));
        const std::uint16_t width = static_cast<std::uint16_t>(300 + 5 * i), height = static_cast<std::uint16_t>(200 + 3 * i);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, x, y, width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, values);
        std::uint32_t hints[18] = {};
        hints[0] = 1 | 2;  // the position and size we chose
        hints[1] = static_cast<std::uint32_t>(x);
        hints[2] = static_cast<std::uint32_t>(y);
        hints[3] = width;
        hints[4] = height;
        // The hints have to be in place before the window is mapped, because the window manager
        // reads them when it takes the window over.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        xcb_map_window(c, w);
    }
    // xcb buffers requests, so without the flush the windows might not appear. The loop below then
    // blocks to keep the connection, and with it the windows, alive; it ends when the connection
    // breaks.
    xcb_flush(c);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) std::free(e);
    ::_exit(0);
}

// A private server with openbox and thirty managed windows, made once for the whole run.
struct Desktop {
    // Declared first and so destroyed last: the server outlives the Qt application and the
    // services.
    test::XSession x;
    pid_t windows = -1;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<platform::DesktopServices> services;
    std::string error;

    // A failed step leaves its reason in error and returns early, with app and services still
    // null.
    Desktop() {
        if (!x.start("openbox")) {
            error = "no Xvfb with openbox could be started";
            return;
        }
        windows = thirtyWindowsElsewhere(x.display());
        if (!test::XSession::eventually([&] { return x.clientList().size() == 30; }, 10s)) {
            error = "the window manager did not take the windows";
            return;
        }
        for (xcb_window_t w : x.clientList())
            if (!x.waitForManaged(w)) {
                error = "the window manager did not frame the windows";
                return;
            }
        ::setenv("DISPLAY", x.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // QGuiApplication keeps references to argc and argv, so they must outlive it. The two
        // variables set above must precede its construction, which reads them to choose the
        // platform and display.
        static int argc = 1;
        static char name[] = "bench_platform";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        services = platform::DesktopServices::open();
        if (!services->connected()) error = "no connection to the private server";
    }
    ~Desktop() {
        services.reset();
        app.reset();
        // The test matters: kill with -1 would signal every process the user may signal. waitpid
        // then reaps the child.
        if (windows > 0) {
            ::kill(windows, SIGTERM);
            ::waitpid(windows, nullptr, 0);
        }
    }
};

void BM_WindowListSample30(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // static desktop is built on the first call and shared by the rest.
    static Desktop desktop;
    // This return also keeps the null services of a failed set-up from being used below.
    if (!desktop.error.empty()) {
        state.SkipWithError(desktop.error.c_str());
        return;
    }
    const auto screens = desktop.services->screens();
    const Rect on = screens.empty() ? Rect() : screens.front().frame;
    std::vector<Ledge> ledges = WindowEdge::sampleStack(*desktop.services, on, {});  // the hints are read once
    if (ledges.size() != 30) {
        state.SkipWithError("not thirty ledges");
        return;
    }
    for (auto _ : state) {
        // Each sample is handed the ledges of the one before, starting from the untimed sample
        // above.
        ledges = WindowEdge::sampleStack(*desktop.services, on, ledges);
        benchmark::DoNotOptimize(ledges.data());
    }
}
BENCHMARK(BM_WindowListSample30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
