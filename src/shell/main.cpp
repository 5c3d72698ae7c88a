// The entry point. With a preview mode word first it renders a sheet and exits; any other
// invocation is the desktop pet.
#include "preview/preview_pet.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/desktop_services.h"
#include "platform/power_sources.h"
#include "shell/defaults.h"
#include "shell/desktop.h"
#include "shell/desktop_import.h"
#include "shell/pet_import.h"
#include "shell/pet_library.h"
#include "shell/qt/import_dialogs.h"
#include "shell/qt/instance_channel.h"
#include "shell/qt/qt_host.h"
#include "shell/qt/update_dialogs.h"
#include "updater/updates.h"

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillbox;

// Standard error gets raw UTF-8 bytes, whatever the locale.
void printLine(std::string_view text) {
    std::string line(text);
    line += '\n';
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, left);
        if (n <= 0) return;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

int preview(const std::vector<std::string>& args, PreviewPet::Mode mode) {
    // The preview's only output is its result: Qt's own warnings would pollute standard error.
    qInstallMessageHandler(silence);
    if (args.size() != 4) {
        printLine("用法 QUILLBOX " + args[1] + " input.quillbox output.png");
        return 2;
    }
    try {
        PreviewPet::render(args[2], args[3], mode);
        return 0;
    } catch (const std::bad_alloc&) {
        printLine("内存不足，无法生成预览图。");
    } catch (const std::exception& error) {
        printLine(error.what());
    } catch (...) {
        printLine("生成预览图时出错。");
    }
    return 1;
}

// Termination signals end the event loop normally, so that the shutdown runs at logout.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void catchTerminationSignals() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

// The display the desktop would open: Qt's own "-display NAME" option, else $DISPLAY.
std::string displayName(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "-display") return argv[i + 1];
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}

// Whether an X server answers at `name`. Without one Qt would abort the program with a
// core dump; we say what is missing instead.
bool displayAnswers(const std::string& name) {
    if (name.empty()) return false;
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answered;
}

int runDesktop(int argc, char** argv) {
    // The panels, their shapes and the window list are X11's: the desktop runs on Qt's xcb
    // platform whatever the session would pick (Wayland sessions offer Wayland first).
    qputenv("QT_QPA_PLATFORM", "xcb");
    const std::string display = displayName(argc, argv);
    if (!displayAnswers(display)) {
        printLine(display.empty() ? "QUILLBOX 需要 X11 显示才能运行：没有设置 DISPLAY，不知道该连接哪个显示。"
                                  : "QUILLBOX 需要 X11 显示才能运行：无法连接到显示“" + display + "”。");
        return 1;
    }
    // Qt's coordinates stay X pixels; the desktop services turn them into points at the desktop's scale.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    catchTerminationSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName("QUILLBOX");
    QApplication::setDesktopFileName("quillbox");
    QApplication::setQuitOnLastWindowClosed(false);

    // The files the desktop was asked to open (Qt has taken its own options out of argv).
    std::vector<std::string> opened;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(argv[i], error);
        if (!error) opened.push_back(path.string());
    }
    // One pet per user: a running instance takes the files, and this launch ends.
    const std::optional<QString> socket = InstanceChannel::standardPath();
    if (socket && InstanceChannel::forward(*socket, opened)) return 0;

    std::unique_ptr<platform::DesktopServices> services = platform::DesktopServices::open();
    std::optional<Defaults> defaults;
    if (const auto file = Defaults::standardFile()) defaults.emplace(*file);
    if (defaults && !defaults->loadError().empty()) printLine(defaults->loadError());

    // The pet library, after the one-time take-over of the earlier product's settings and pets.
    std::unique_ptr<PetLibrary> library = PetLibrary::openStandard(defaults ? &*defaults : nullptr);

    shell::QtHost host(*services);
    Desktop desktop(host, *services, defaults ? &*defaults : nullptr, std::move(library));
    host.attach(&desktop);
    services->onCompositorChanged([&host](bool on) { host.setCompositing(on); });

    // Import and removal of pets, from the management menu and from opened files.
    QtImportDialogs importDialogs;
    DesktopImportDesk importDesk(desktop);
    PetImport petImport(desktop.library(), importDialogs, importDesk);
    desktop.setManageHandler([&petImport](Desktop::Command command) {
        petImport.managePet(static_cast<ManageCommand>(static_cast<int>(command)));
    });
    auto openFiles = [&petImport](const std::vector<std::string>& paths) {
        std::vector<Url> urls;
        for (const std::string& path : paths) urls.push_back(Url::file(path));
        petImport.open(urls);
    };
    openFiles(opened);
    InstanceChannel instances;
    if (socket) instances.listen(*socket, openFiles);

    // The checker is made on first use; the installer it offers updates through lives as
    // long as the application.
    // The build an update starts must come up as an instance of its own: this one stops
    // answering second launches just before, and answers them again should the new build
    // not stay up and be swapped back out.
    Defaults* store = defaults ? &*defaults : nullptr;
    std::shared_ptr<UpdateInstaller> installer;
    desktop.setUpdateMaker([store, &installer, &instances] {
        Updates updates = makeUpdates(
            shell::qtMainLoop(), shell::qtUpdateUi(),
            [store] { return store ? store->number("lastFreeUpdateCheck").value_or(0) : 0.0; },
            [store](double seconds) {
                if (store) store->set("lastFreeUpdateCheck", seconds);
            },
            {}, [&instances] { instances.close(); }, [&instances] { instances.reopen(); });
        installer = updates.installer;
        return updates.check;
    });

    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (signalPipe[0] >= 0) {
        signalNotifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, [] {
            char buffer[16];
            while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
            }
            QCoreApplication::quit();
        });
    }

    std::unique_ptr<platform::LimitedPowerWatch> power;
    bool shutDown = false;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        if (shutDown) return;
        shutDown = true;
        desktop.shutdown();
        power.reset();
    });

    QTimer::singleShot(0, &app, [&] {
        desktop.startPowerWatch = [&] {
            power = platform::LimitedPowerWatch::create([&desktop] { desktop.powerChanged(); });
            return power != nullptr;
        };
        if (!desktop.startDesktop()) return;
        petImport.presentNextFile();
    });
    app.exec();
    if (!shutDown) desktop.shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (args.size() > 1) {
        if (const auto mode = PreviewPet::modeFromRaw(args[1])) return preview(args, *mode);
    }
    return runDesktop(argc, argv);
}
