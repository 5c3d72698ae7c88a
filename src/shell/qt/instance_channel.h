// One desktop pet per user: the first instance listens on a local socket in the user's
// runtime folder, and a later launch hands it the files it was asked to open and ends. Only
// connections from the same user are heard, and only a list of paths is taken from them.
#pragma once

#include <QLocalServer>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillbox {

class InstanceChannel {
public:
    InstanceChannel();

    // $XDG_RUNTIME_DIR/quillbox.socket; absent without an absolute runtime folder (then every
    // launch runs on its own).
    [[nodiscard]] static std::optional<QString> standardPath();

    // Hands the paths to the instance listening at `socket`; false when none answers.
    static bool forward(const QString& socket, const std::vector<std::string>& paths, int timeoutMs = 2000);

    // Listens at `socket`, replacing a socket file that no instance answers on any more.
    // `opened` hears the paths of each request that names any. False when another instance
    // answers there or the socket cannot be made.
    bool listen(const QString& socket, std::function<void(std::vector<std::string>)> opened);

    // Stops listening and removes the socket file, so that the next launch starts an
    // instance of its own (the build an update starts). Requests already under way finish.
    void close();
    // Listens again where the last listen() did, with the same receiver; false as listen().
    bool reopen();

private:
    void accept();

    QLocalServer m_server;
    QString m_socket;
    std::function<void(std::vector<std::string>)> m_opened;
};

}  // namespace quillbox
