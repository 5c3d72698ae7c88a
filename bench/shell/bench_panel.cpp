// Handing the pet's frames to its floating panel on a private X server: the panel's copy,
// its mask and shapes, Qt's paint and the upload, up to the server having taken them (a
// round trip ends each frame). The frames are a walking or a sitting cat's at one pixel a
// point, drawn once beforehand, so no drawing is timed. The first argument says whether a
// compositor is assumed: without one the panel is cut to the mask, with one its input follows
// the mask; the second whether the cat sits. The CPU time is the whole process's, Qt's event
// thread included.
#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/floating_panel.h"
#include "platform/window_shape.h"
#include "platform/x_session.h"
#include "shell/fakes.h"

using namespace quillbox;

namespace {

struct Session {
    test::XSession x;
    std::unique_ptr<QApplication> app;
    // Each picture with the box the desktop said it was painted in.
    struct Frame {
        QImage image;
        QRect painted;
    };
    std::vector<Frame> walking, sitting;
    std::string error;

    Session() {
        // The frames first, on the fake host. Each picture is let go of once copied, so that
        // the bitmap is not shared and is cleared only where it was painted, as beside a panel.
        const auto take = [](test::StartedDesktop& d, std::vector<Frame>& frames) {
            frames.push_back({d.host.pet.image().copy(), d.host.pet.painted()});
            d.host.pet.setImage(QImage(), QRect());
        };
        {
            test::StartedDesktop d;
            d.host.pixels = 1;
            d.desktop.pet->setFree(true);
            for (int i = 0; i < 48; ++i) {
                d.desktop.pet->pose.walk = 1;
                d.desktop.pet->pose.stride += 0.25;
                d.desktop.pet->pose.t += 1.0 / 60;
                d.desktop.render();
                take(d, walking);
            }
        }
        {
            // Sitting, each frame a new picture (the cat breathes and looks about).
            test::StartedDesktop d;
            d.host.pixels = 1;
            d.host.advance(1);
            for (int i = 0; sitting.size() < 48 && i < 2000; ++i) {
                if (d.desktop.pet->activity != Activity::sit) d.desktop.pet->sit();
                const int before = d.host.pet.images;
                d.host.now += 1.0 / 60;
                d.desktop.frame();
                if (d.host.pet.images == before) continue;
                if (i >= 120) {
                    take(d, sitting);
                } else {
                    d.host.pet.setImage(QImage(), QRect());
                }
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

// The server has carried out what the panel sent: over our own connection, where its
// pixels, shapes and moves go.
void sync() { platform::shape::sync(); }

// The panel shown with the first frame, the server caught up; false when there is
// no X server.
bool start(benchmark::State& state, platform::FloatingPanel& panel, const platform::ScreenMapping& mapping) {
    Session& s = session();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return false;
    }
    panel.setCompositing(state.range(0) != 0);
    panel.setInput(platform::FloatingPanel::Input::opaque);
    const Session::Frame& first = state.range(1) != 0 ? s.sitting.front() : s.walking.front();
    const double side = first.image.width();
    panel.setFrame(Rect(400, 300, side, side), mapping);
    panel.setImage(first.image, first.painted);
    panel.show();
    QApplication::processEvents();
    sync();
    return true;
}

// Each frame a new picture; moving, the panel goes a pixel further too, as it does carried
// or at play.
void panelFrames(benchmark::State& state, bool moving) {
    // The application with them.
    const std::vector<Session::Frame>& frames = state.range(1) != 0 ? session().sitting : session().walking;
    const platform::ScreenMapping mapping(Rect(0, 0, 1280, 800));
    platform::FloatingPanel panel;
    if (!start(state, panel, mapping)) return;
    const double side = frames.front().image.width();
    std::size_t i = 0;
    for (auto _ : state) {
        ++i;
        if (moving) panel.setFrame(Rect(400 + static_cast<double>(i % 40), 300, side, side), mapping);
        const Session::Frame& frame = frames[i % frames.size()];
        panel.setImage(frame.image, frame.painted);
        QApplication::processEvents();
        sync();
    }
}

void BM_PanelFrame(benchmark::State& state) { panelFrames(state, false); }
BENCHMARK(BM_PanelFrame)
    ->ArgNames({"compositor", "sit"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_PanelMovingFrame(benchmark::State& state) { panelFrames(state, true); }
BENCHMARK(BM_PanelMovingFrame)
    ->ArgNames({"compositor", "sit"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
