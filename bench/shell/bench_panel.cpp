// Handing the pet's frames to its floating panel on a private X server: the panel's copy,
// its mask and shapes, Qt's paint and the upload, up to the server having taken them (a
// round trip ends each frame). The frames are a walking cat's at one pixel a point, drawn
// once beforehand, so no drawing is timed. The argument says whether a compositor is
// assumed: without one the panel is cut to the mask, with one its input follows the mask.
#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/floating_panel.h"
#include "platform/x_session.h"
#include "shell/fakes.h"

using namespace quillbox;

namespace {

struct Session {
    test::XSession x;
    std::unique_ptr<QApplication> app;
    std::vector<QImage> frames;
    std::string error;

    Session() {
        // The frames first, on the fake host.
        {
            test::StartedDesktop d;
            d.host.pixels = 1;
            d.desktop.pet->setFree(true);
            for (int i = 0; i < 48; ++i) {
                d.desktop.pet->pose.walk = 1;
                d.desktop.pet->pose.stride += 0.25;
                d.desktop.pet->pose.t += 1.0 / 60;
                d.desktop.render();
                frames.push_back(d.host.pet.image().copy());
            }
        }
        if (!x.start(std::string())) {
            error = "no Xvfb could be started";
            return;
        }
        ::setenv("DISPLAY", x.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "bench_panel";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
};

Session& session() {
    static Session s;
    return s;
}

void sync() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void BM_PanelFrame(benchmark::State& state) {
    Session& s = session();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    platform::FloatingPanel panel;
    panel.setCompositing(state.range(0) != 0);
    panel.setInput(platform::FloatingPanel::Input::opaque);
    panel.setGeometry(400, 300, s.frames.front().width(), s.frames.front().height());
    panel.setImage(s.frames.front());
    panel.show();
    QApplication::processEvents();
    sync();
    std::size_t i = 0;
    for (auto _ : state) {
        panel.setImage(s.frames[++i % s.frames.size()]);
        QApplication::processEvents();
        sync();
    }
}
BENCHMARK(BM_PanelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
