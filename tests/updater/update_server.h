// The local update server for the tests: fake_update_server.py on 127.0.0.1, reached
// under the real update host name through curl's connect-to override and trusted through
// a throwaway certificate. It stops by itself after a minute; the destructor ends it
// earlier, by pid.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "updater/https_get.h"
#include "updater/temp_dir.h"

namespace quillbox::testing {

struct Route {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string mode = "length";           // "length", "chunked" or "close"
    std::optional<long long> announce;     // a Content-Length other than the body's
    std::optional<long long> send;         // cut the body after this many bytes
    double stall = 0;                      // seconds of silence ...
    long long stallAfter = 0;              // ... after this many body bytes
};

struct LoggedRequest {
    std::string path;
    std::map<std::string, std::string> headers;
};

class UpdateServer {
public:
    enum class Listener { main, mirror, wrong, plain, proxy };

    // Where the main listener is, when not on a free port of 127.0.0.1: a program that
    // reaches the update host by its name alone (through a hosts file) needs port 443.
    struct Placement {
        std::string mainAddress = "127.0.0.1";
        int mainPort = 0;
        int lifetime = 60;  // seconds
    };

    UpdateServer() : UpdateServer(Placement{}) {}
    explicit UpdateServer(const Placement& placement);
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    // What `path` answers from now on.
    void route(const std::string& path, const Route& route);

    // Options that send the update host (and "mirror." + host) to the given listener.
    [[nodiscard]] TransportOptions transport(Listener listener = Listener::main) const;
    // The address of the tunnelling proxy ("http://127.0.0.1:PORT").
    [[nodiscard]] std::string proxy() const;
    // "https://" + the update host + path.
    [[nodiscard]] static std::string url(const std::string& path);
    [[nodiscard]] std::vector<LoggedRequest> requests(Listener listener = Listener::main) const;
    // The certificates the server's listeners are trusted through, as one PEM file.
    [[nodiscard]] std::string caFile() const { return m_dir / "ca.crt"; }

private:
    void writeRoutes();

    TempDir m_dir;
    pid_t m_pid = -1;
    int m_ports[5] = {};
    std::map<std::string, Route> m_routes;
    int m_bodies = 0;
};

}  // namespace quillbox::testing
