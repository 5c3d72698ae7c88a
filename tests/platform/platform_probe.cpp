// A test tool for the desktop layer alone. It can show a panel with a test picture and
// answers one-line commands on stdin with one JSON line each on stdout:
//   ledges              the sampled window list (front first), global points
//   keyage              seconds since the last key press (null before the first)
//   panel               the panel's window number and whether a compositor runs
//   windowat X Y        the frontmost window at a global point
//   reduce              the reduced-motion setting
//   rawlist             the window list as the desktop layer reads it, before filtering,
//                       and the bytes of requests that reading sent
//   screens             the screens, primary first: frame and visible frame
//   pointer             the pointer's global position and pressed buttons, and the bytes
//                       of requests that reading sent
//   time N              the mean cost of N window-list samples, in milliseconds
//   pictures N [F]      shows N squares in turn on the panel in one go (see squarePicture),
//                       drawn at F pixels a panel pixel (1 unless told)
//   moves N DX          moves the panel N times DX pixels right as the desktop does, each
//                       move held for a picture that does not come, then sent
//   where               where Qt has the panel, in root pixels
//   ping                {"pong":true}, to know that everything before it was printed
//   quit
// With --monitor it also prints every click and scroll in other applications.
#include <unistd.h>

#include <QApplication>
#include <QPainter>
#include <QSocketNotifier>

#include <nlohmann/json.hpp>

#include <algorithm>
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

void say(const nlohmann::json& line) {
    std::cout << line.dump() << '\n' << std::flush;
}

// Infinite and not-a-number values print as null.
nlohmann::json number(double v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}

nlohmann::json rect(const Rect& r) { return {number(r.minX()), number(r.minY()), number(r.width()), number(r.height())}; }

template <typename T>
nlohmann::json optional(const std::optional<T>& v) {
    if (!v) return nullptr;
    return *v;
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

// 160 × 160 times f: the k-th of a row of pictures, an opaque red square of 60 pixels,
// without antialiasing, at (20 + 10k, 30 + 5k), over a faint band (alpha 30) across rows
// 140 ... 151; all in pixels of the 160 × 160 panel.
QImage squarePicture(int k, int f) {
    QImage image(160 * f, 160 * f, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(f, f);
    p.fillRect(QRect(10, 140, 140, 12), QColor(0, 0, 0, 30));
    p.fillRect(QRect(20 + 10 * k, 30 + 5 * k, 60, 60), QColor(220, 30, 30));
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
        say({{"error", "no display"}});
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
            say({{"compositor", on}});
        });
    }
    desktop->onDesktopChanged([] { say({{"desktopChanged", true}}); });
    desktop->onApplicationActivated([] { say({{"activated", true}}); });
    desktop->onScreensChanged([] { say({{"screensChanged", true}}); });

    if (monitor) {
        const bool started = desktop->startInputMonitor(
            [](const GlobalClick& c) {
                const char* button = c.button == MouseButton::left ? "left" : c.button == MouseButton::right ? "right" : "other";
                say({{"click",
                      {{"button", button}, {"number", c.buttonNumber}, {"x", number(c.location.x)},
                       {"y", number(c.location.y)}, {"count", c.clickCount}, {"modifiers", c.modifiers}}}});
            },
            [](const GlobalScroll& s) {
                say({{"scroll", {{"dy", s.deltaY}, {"x", number(s.location.x)}, {"y", number(s.location.y)}}}});
            });
        if (!started) say({{"error", "no input monitor"}});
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
                nlohmann::json out = nlohmann::json::array();
                for (const Ledge& l : ledges) out.push_back({{"id", l.id}, {"frame", rect(l.frame)}});
                say({{"ledges", out}});
            } else if (command == "rawlist") {
                const std::uint64_t before = desktop->requestBytes();
                const auto list = desktop->windowList();
                const std::uint64_t requests = desktop->requestBytes() - before;
                if (!list) {
                    say({{"list", nullptr}, {"requests", requests}});
                    continue;
                }
                nlohmann::json out = nlohmann::json::array();
                for (const WindowInfo& w : *list) {
                    out.push_back({{"number", optional(w.number)}, {"pid", optional(w.ownerPid)},
                                   {"layer", optional(w.layer)}, {"onscreen", optional(w.isOnscreen)},
                                   {"alpha", optional(w.alpha)}, {"bounds", w.bounds ? rect(*w.bounds) : nullptr}});
                }
                say({{"list", out}, {"requests", requests}});
            } else if (command == "time") {
                int n = 100;
                line >> n;
                const auto screens = desktop->screens();
                const Rect on = screens.empty() ? Rect() : screens.front().frame;
                std::vector<Ledge> ledges;
                const double start = uptime();
                for (int i = 0; i < n; ++i) ledges = WindowEdge::sampleStack(*desktop, on, ledges);
                say({{"sampleMs", (uptime() - start) * 1000 / std::max(1, n)}, {"ledges", ledges.size()}});
            } else if (command == "screens") {
                nlohmann::json out = nlohmann::json::array();
                for (const Screen& screen : desktop->screens())
                    out.push_back({{"frame", rect(screen.frame)}, {"visible", rect(screen.visibleFrame)}});
                say({{"screens", out}});
            } else if (command == "pointer") {
                const std::uint64_t before = desktop->requestBytes();
                const PointerState p = desktop->pointer();
                say({{"pointer", {p.location.x, p.location.y}},
                     {"buttons", p.buttons},
                     {"requests", desktop->requestBytes() - before}});

            } else if (command == "keyage") {
                say({{"keyAge", number(desktop->secondsSinceLastKey())}});
            } else if (command == "panel") {
                say({{"panel", panel ? panel->windowNumber() : 0}, {"compositing", desktop->compositing()}});
            } else if (command == "windowat") {
                double x = 0, y = 0;
                line >> x >> y;
                const auto n = desktop->windowNumberAt(Point{x, y});
                nlohmann::json layer = nullptr;
                if (n)
                    if (auto info = desktop->windowInfo(*n); info && info->layer) layer = *info->layer;
                say({{"window", optional(n)}, {"layer", layer}});
            } else if (command == "reduce") {
                say({{"reduceMotion", desktop->reduceMotion()}});
            } else if (command == "pictures") {
                int n = 1, f = 1;
                line >> n;
                if (!(line >> f) || f < 1) f = 1;
                for (int k = 0; k < n && panel; ++k) panel->setImage(squarePicture(k, f));
                say({{"pictures", n}});
            } else if (command == "moves") {
                int n = 1, dx = 1;
                line >> n >> dx;
                const ScreenMapping map = desktop->mapping();
                for (int k = 1; k <= n && panel; ++k) {
                    panelX += dx;
                    panel->setFrame(map.toGlobal(Rect(panelX, panelY, 160, 160)), map, true);
                }
                if (panel) panel->send();
                say({{"moves", n}});
            } else if (command == "where") {
                const QRect g = panel ? panel->geometry() : QRect();
                say({{"x", g.x()}, {"y", g.y()}, {"width", g.width()}, {"height", g.height()}});
            } else if (command == "ping") {
                say({{"pong", true}});
            } else if (command == "quit") {
                app.quit();
            }
        }
    });
    say({{"ready", true}});
    return app.exec();
}
