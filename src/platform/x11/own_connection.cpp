/*
 * Opens one XCB connection on first use and keeps it until the process's static objects are
 * destroyed. A handler on the GUI thread's event dispatcher flushes it whenever the loop is about
 * to wait, so callers may leave requests in the buffer.
 */
#include "platform/x11/own_connection.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QObject>

#include <memory>

namespace quillbox::platform::x11 {

namespace {

struct Opened {
    OwnConnection connection;
    // The context of the flush before the event loop waits; gone with the application's
    // dispatcher or with the connection, whichever goes first.
    std::unique_ptr<QObject> flusher;
    ~Opened() {
        // The handler holds the raw connection pointer, so it must go before the disconnect.
        flusher.reset();
        if (connection.c) xcb_disconnect(connection.c);
    }
};

std::unique_ptr<Opened> open() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        // A failed xcb_connect still returns an object that has to be released.
        if (c) xcb_disconnect(c);
        return nullptr;
    }
    auto opened = std::make_unique<Opened>();
    opened->connection = OwnConnection{c, screen};
    opened->flusher = std::make_unique<QObject>();
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qGuiApp->thread()))
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, opened->flusher.get(),
                         [c] { xcb_flush(c); });
    return opened;
}

}  // namespace

const OwnConnection* ownConnection() {
    // A null result is kept as well, so the first call must come after the QGuiApplication exists.
    static std::unique_ptr<Opened> opened = open();
    return opened ? &opened->connection : nullptr;
}

}  // namespace quillbox::platform::x11
