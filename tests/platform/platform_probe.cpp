// A test tool for the desktop layer alone. It can show a panel with a test picture and
// answers one-line commands on stdin with one JSON line each on stdout:
//   ledges              the sampled window list (front first), global points
//   keyage              seconds since the last key press (null before the first)
//   panel               the panel's window number and whether a compositor runs
//   windowat X Y        the frontmost window at a global point
//   reduce              the reduced-motion setting
//   rawlist             the window list as the desktop layer reads it, before filtering
//   pointer             the pointer's global position and pressed buttons
//   ping                {"pong":true}, to know that everything before it was printed
//   quit
// With --monitor it also prints every click and scroll in other applications.
#include <unistd.h>

#include <QApplication>
#include <QPainter>
#include <QSocketNotifier>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "navigation/window_edge.h"
#include "platform/desktop_services.h"
#include "platform/floating_panel.h"

using namespace quillbox;
using namespace quillbox::platform;

namespace {

void say(const std::string& line) {
    std::cout << line << '\n' << std::flush;
}

std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    std::ostringstream out;
    out.precision(10);
    out << v;
    return out.str();
}

// 160 × 160: transparent corners, an opaque red disc of radius 50 in the middle and a
// faint shadow (alpha 30) across the bottom rows.
QImage testPicture() {
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(10, 140, 140, 12), QColor(0, 0, 0, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QPoint(80, 80), 50, 50);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    bool showPanel = false, managed = false, monitor = false;
    int panelX = 100, panelY = 100;
    FloatingPanel::Input input = FloatingPanel::Input::opaque;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--panel" && i + 2 < args.size()) {
            showPanel = true;
            panelX = args[++i].toInt();
            panelY = args[++i].toInt();
        } else if (args[i] == "--managed") {
            managed = true;
        } else if (args[i] == "--monitor") {
            monitor = true;
        } else if (args[i] == "--input" && i + 1 < args.size()) {
            const QString mode = args[++i];
            input = mode == "none" ? FloatingPanel::Input::none
                    : mode == "full" ? FloatingPanel::Input::full
                                     : FloatingPanel::Input::opaque;
        }
    }

    std::unique_ptr<DesktopServices> desktop = DesktopServices::open();
    if (!desktop->connected()) {
        say(R"({"error":"no display"})");
        return 1;
    }

    std::unique_ptr<FloatingPanel> panel;
    if (showPanel) {
        panel = std::make_unique<FloatingPanel>(managed ? FloatingPanel::Kind::managed
                                                        : FloatingPanel::Kind::overrideRedirect);
        const ScreenMapping map = desktop->mapping();
        panel->setCompositing(desktop->compositing());
        panel->setFrame(map.toGlobal(Rect(panelX, panelY, 160, 160)), map);
        panel->setImage(testPicture());
        panel->setInput(input);
        desktop->setOwnWindows({panel->windowNumber()});
        panel->show();
        desktop->onCompositorChanged([&](bool on) {
            panel->setCompositing(on);
            say(std::string(R"({"compositor":)") + (on ? "true" : "false") + "}");
        });
    }
    desktop->onDesktopChanged([] { say(R"({"desktopChanged":true})"); });
    desktop->onApplicationActivated([] { say(R"({"activated":true})"); });

    if (monitor) {
        const bool started = desktop->startInputMonitor(
            [](const GlobalClick& c) {
                const char* button = c.button == MouseButton::left ? "left" : c.button == MouseButton::right ? "right" : "other";
                say(std::string(R"({"click":{"button":")") + button + R"(","number":)" + std::to_string(c.buttonNumber) +
                    R"(,"x":)" + number(c.location.x) + R"(,"y":)" + number(c.location.y) + R"(,"count":)" +
                    std::to_string(c.clickCount) + R"(,"modifiers":)" + std::to_string(c.modifiers) + "}}");
            },
            [](const GlobalScroll& s) {
                say(std::string(R"({"scroll":{"dy":)") + number(s.deltaY) + R"(,"x":)" + number(s.location.x) +
                    R"(,"y":)" + number(s.location.y) + "}}");
            });
        if (!started) say(R"({"error":"no input monitor"})");
    }

    std::string pending;
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::istringstream line(pending.substr(0, end));
            pending.erase(0, end + 1);
            std::string command;
            line >> command;
            if (command == "ledges") {
                const auto screens = desktop->screens();
                const Rect on = screens.empty() ? Rect() : screens.front().frame;
                const auto ledges = WindowEdge::sampleStack(*desktop, on, {});
                std::string out = R"({"ledges":[)";
                for (std::size_t i = 0; i < ledges.size(); ++i) {
                    const Rect& f = ledges[i].frame;
                    out += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(ledges[i].id) + R"(,"frame":[)" +
                           number(f.minX()) + "," + number(f.minY()) + "," + number(f.width()) + "," +
                           number(f.height()) + "]}";
                }
                say(out + "]}");
            } else if (command == "rawlist") {
                const auto list = desktop->windowList();
                if (!list) {
                    say(R"({"list":null})");
                    continue;
                }
                auto field = [](const auto& v) { return v ? number(static_cast<double>(*v)) : std::string("null"); };
                std::string out = R"({"list":[)";
                for (std::size_t i = 0; i < list->size(); ++i) {
                    const WindowInfo& w = (*list)[i];
                    std::string bounds = "null";
                    if (w.bounds)
                        bounds = "[" + number(w.bounds->minX()) + "," + number(w.bounds->minY()) + "," +
                                 number(w.bounds->width()) + "," + number(w.bounds->height()) + "]";
                    out += (i ? "," : "") + std::string(R"({"number":)") + field(w.number) + R"(,"pid":)" +
                           field(w.ownerPid) + R"(,"layer":)" + field(w.layer) + R"(,"onscreen":)" +
                           (w.isOnscreen ? (*w.isOnscreen ? "true" : "false") : "null") + R"(,"alpha":)" + field(w.alpha) +
                           R"(,"bounds":)" + bounds + "}";
                }
                say(out + "]}");
            } else if (command == "pointer") {
                const PointerState p = desktop->pointer();
                say(R"({"pointer":[)" + number(p.location.x) + "," + number(p.location.y) + R"(],"buttons":)" +
                    std::to_string(p.buttons) + "}");
            } else if (command == "keyage") {
                say(R"({"keyAge":)" + number(desktop->secondsSinceLastKey()) + "}");
            } else if (command == "panel") {
                say(R"({"panel":)" + std::to_string(panel ? panel->windowNumber() : 0) + R"(,"compositing":)" +
                    (desktop->compositing() ? "true" : "false") + "}");
            } else if (command == "windowat") {
                double x = 0, y = 0;
                line >> x >> y;
                const auto n = desktop->windowNumberAt(Point{x, y});
                std::string layer = "null";
                if (n)
                    if (auto info = desktop->windowInfo(*n); info && info->layer) layer = std::to_string(*info->layer);
                say(R"({"window":)" + (n ? std::to_string(*n) : std::string("null")) + R"(,"layer":)" + layer + "}");
            } else if (command == "reduce") {
                say(std::string(R"({"reduceMotion":)") + (desktop->reduceMotion() ? "true" : "false") + "}");
            } else if (command == "ping") {
                say(R"({"pong":true})");
            } else if (command == "quit") {
                app.quit();
            }
        }
    });
    say(R"({"ready":true})");
    return app.exec();
}
