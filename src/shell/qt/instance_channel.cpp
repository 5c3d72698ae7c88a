/*
 * Carries file paths from a later launch to the running instance over a local socket. forward()
 * writes one encoded request and disconnects; accept() collects the bytes until that disconnect,
 * which is the only mark of a request's end, then decodes them and calls m_opened. listen() stores
 * the path and the receiver and leaves the opening to reopen(), so both still serve after close().
 */
#include "shell/qt/instance_channel.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "shell/open_request.h"

namespace quillbox {

namespace {

// A request that takes longer than this is dropped.
constexpr int requestTimeoutMs = 5000;

// The kernel names the user at the other end, not the peer itself. A closed socket has descriptor
// -1, and it or a failed query counts as another user.
bool fromThisUser(const QLocalSocket& socket) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::getuid();
}

bool answers(const QString& socket) {
    QLocalSocket probe;
    probe.connectToServer(socket);
    return probe.waitForConnected(500);
}

}  // namespace

std::optional<QString> InstanceChannel::standardPath() {
    // An empty variable is refused as well, since an empty path is not absolute.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !std::filesystem::path(runtime).is_absolute()) return std::nullopt;
    return QString::fromLocal8Bit(runtime) + QStringLiteral("/quillbox.socket");
}

bool InstanceChannel::forward(const QString& socket, const std::vector<std::string>& paths, int timeoutMs) {
    QLocalSocket client;
    client.connectToServer(socket, QIODevice::WriteOnly);
    if (!client.waitForConnected(timeoutMs)) return false;
    const std::string bytes = open_request::encode(paths);
    if (client.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) return false;
    // The wait itself pushes the bytes out, so no event loop has to run. timeoutMs bounds each
    // round, not the whole transfer.
    while (client.bytesToWrite() > 0)
        if (!client.waitForBytesWritten(timeoutMs)) return false;
    client.disconnectFromServer();
    if (client.state() != QLocalSocket::UnconnectedState) client.waitForDisconnected(timeoutMs);
    return true;
}

InstanceChannel::InstanceChannel() {
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] { accept(); });
}

bool InstanceChannel::listen(const QString& socket, std::function<void(std::vector<std::string>)> opened) {
    // Kept before the attempt, so that a later reopen() can use them even when this one fails.
    m_opened = std::move(opened);
    m_socket = socket;
    return reopen();
}

bool InstanceChannel::reopen() {
    if (m_server.isListening() || m_socket.isEmpty()) return m_server.isListening();
    // Someone answers there: that instance owns the socket. (Qt makes a private socket
    // elsewhere and renames it into place, which would silently take the name over.)
    if (answers(m_socket)) return false;
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_socket)) {
        if (m_server.serverError() != QAbstractSocket::AddressInUseError) return false;
        QLocalServer::removeServer(m_socket);
        if (!m_server.listen(m_socket)) return false;
    }
    return true;
}

void InstanceChannel::close() {
    // When this instance is not listening, the name may belong to another one and must stay.
    if (!m_server.isListening()) return;
    m_server.close();
    // Qt removes the file as it closes; make sure no name is left for a launch to find.
    QLocalServer::removeServer(m_socket);
}

void InstanceChannel::accept() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* connection = m_server.nextPendingConnection()) {
        if (!fromThisUser(*connection)) {
            connection->abort();
            connection->deleteLater();
            continue;
        }
        struct Request {
            std::string bytes;
            bool refused = false;  // too long or too slow: nothing of it is used
        };
        auto request = std::make_shared<Request>();
        auto take = [request](const QByteArray& chunk) {
            // Checked before appending, so the buffer never grows past maxBytes; a request of
            // exactly that length still passes.
            if (request->bytes.size() + static_cast<std::size_t>(chunk.size()) > open_request::maxBytes) {
                request->refused = true;
                return false;
            }
            request->bytes.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
            return true;
        };
        auto* timer = new QTimer(connection);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, connection, [connection, request] {
            // Set first: abort() can emit disconnected before it returns, and that handler must
            // already see the refusal.
            request->refused = true;
            connection->abort();
        });
        timer->start(requestTimeoutMs);
        QObject::connect(connection, &QLocalSocket::readyRead, connection, [connection, take] {
            if (!take(connection->readAll())) connection->abort();
        });
        QObject::connect(connection, &QLocalSocket::disconnected, connection, [this, connection, request, take] {
            // Bytes may still be buffered at the disconnect. This last take() can itself refuse
            // the request, hence the second look at the flag.
            if (!request->refused) take(connection->readAll());
            connection->deleteLater();
            if (request->refused || !m_opened) return;
            // A probe, or a launch without files: nothing to open.
            std::vector<std::string> paths = open_request::decode(request->bytes);
            if (!paths.empty()) m_opened(std::move(paths));
        });
    }
}

}  // namespace quillbox
