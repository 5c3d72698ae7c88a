// The desktop pet as the application runs it (the Qt host, the X11 layer, the frame loop),
// held in one state through the pet's own commands so that scripts/measure-cpu can time
// a state that input alone does not bring about quickly:
//   shell_states sit     the pet sits, and sits down again whenever it gets up;
//   shell_states sleep   the pet sleeps, and is put back to sleep when it wakes;
//   shell_states toy     the pet plays with its rolling toy, picked again when play ends;
//   shell_states free    the pet as it starts, left alone.
// It prints "ready" on standard output once the state has been reached, then runs until
// it is ended by a signal.
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/desktop_services.h"
#include "shell/desktop.h"
#include "shell/qt/qt_host.h"

namespace {

using namespace quillbox;

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

enum class State { sit, sleep, toy, free };

// Puts the pet back into the state when it has left it; true once the state holds.
bool hold(Desktop& desktop, State state) {
    Pet& pet = *desktop.pet;
    if (pet.activity == Activity::held) return false;
    switch (state) {
        case State::sit:
            if (pet.activity != Activity::sit) pet.sit();
            return pet.activity == Activity::sit;
        case State::sleep:
            if (pet.activity != Activity::sleep) pet.sleep(true);
            return pet.activity == Activity::sleep && pet.pose.nap > 0.99;
        case State::toy:
            if (!desktop.toy && !desktop.pendingProp) desktop.selectProp(Prop::roll);
            return desktop.toy.has_value();
        case State::free:
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string word = argc > 1 ? argv[1] : "";
    State state;
    if (word == "sit") {
        state = State::sit;
    } else if (word == "sleep") {
        state = State::sleep;
    } else if (word == "toy") {
        state = State::toy;
    } else if (word == "free") {
        state = State::free;
    } else {
        std::fprintf(stderr, "usage: shell_states sit|sleep|toy|free\n");
        return 2;
    }

    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<platform::DesktopServices> services = platform::DesktopServices::open();
    shell::QtHost host(*services);
    Desktop desktop(host, *services, nullptr);
    host.attach(&desktop);
    services->onCompositorChanged([&host](bool on) { host.setCompositing(on); });

    QSocketNotifier quit(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });

    bool ready = false;
    QTimer keeper;
    keeper.setTimerType(Qt::CoarseTimer);
    QObject::connect(&keeper, &QTimer::timeout, [&] {
        if (!desktop.pet) return;
        if (hold(desktop, state) && !ready) {
            ready = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    });
    QTimer::singleShot(0, &app, [&] {
        if (!desktop.startDesktop()) {
            QCoreApplication::exit(1);
            return;
        }
        keeper.start(250);
    });
    const int status = app.exec();
    desktop.shutdown();
    return status;
}
