/*
 * Starts a Python HTTPS server as a child process and talks to it through one temporary directory:
 * certificates, routes and bodies go in, and a request log for each listener comes out. The
 * constructor must have the certificates and a first routes file in place before it launches the
 * child, then waits for one line with the port numbers. From then on route() rewrites the routes,
 * transport() turns the ports into client options, and requests() reads a log afresh on each call.
 * The destructor kills the child and reaps it.
 */
#include "updater/update_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "updater/update_host.h"

extern char** environ;

namespace quillbox::testing {

namespace {

// Runs a program found through PATH, hides its output and blocks until it ends. A failed start, a
// non-zero exit and death by a signal all throw, so callers can rely on its results being there.
void run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow the strings in argv, which outlive the call. posix_spawnp wants char*
    // but does not write through them.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // WIFEXITED comes first because WEXITSTATUS means something only after a normal exit.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
}

// The name is used for the files as well as the subject, so the constructor finds them as name +
// ".crt" and name + ".key". Clients match the host against subjectAltName, and -nodes leaves the
// key without a passphrase that the server would have to ask for.
void makeCertificate(const std::string& dir, const std::string& name, const std::string& subjectNames) {
    run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-days", "1", "-subj", "/CN=" + name, "-addext", "subjectAltName=" + subjectNames, "-keyout",
         dir + "/" + name + ".key", "-out", dir + "/" + name + ".crt"});
}

}  // namespace

UpdateServer::UpdateServer(const Placement& placement) {
    // The transfers must go straight to the local server, whatever proxy the machine uses.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    const std::string& host = updateHost();
    // One certificate covers both the update host and its mirror, so a redirect between them does
    // not fail on the name.
    makeCertificate(m_dir.path(), host, "DNS:" + host + ",DNS:mirror." + host);
    makeCertificate(m_dir.path(), "wrong." + host, "DNS:wrong." + host);
    // Both certificates are trusted, so that the wrong one fails on its name alone.
    writeFile(m_dir / "ca.crt", readFile(m_dir / (host + ".crt")) + readFile(m_dir / ("wrong." + host + ".crt")));
    // Writes an empty object at this point, so the server finds a routes file from its first
    // moment.
    writeRoutes();

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    const std::string script = std::string(QUILLBOX_SOURCE_DIR) + "/tests/updater/fake_update_server.py";
    std::vector<std::string> argv = {"python3", script, "--dir", m_dir.path(),
                                     "--cert", m_dir / (host + ".crt"), "--key", m_dir / (host + ".key"),
                                     "--wrong-cert", m_dir / ("wrong." + host + ".crt"),
                                     "--wrong-key", m_dir / ("wrong." + host + ".key"),
                                     "--lifetime", std::to_string(placement.lifetime),
                                     "--main-address", placement.mainAddress,
                                     "--main-port", std::to_string(placement.mainPort)};
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe, which is how the port line gets back here.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int error = posix_spawnp(&m_pid, "python3", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read() would never report the end of the stream if
    // the child died early.
    close(out[1]);
    if (error != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start the update server");
    }
    std::string line;
    pollfd waiting{out[0], POLLIN, 0};
    // The line may arrive in pieces, so they are joined until a newline shows up. The 10 s limit
    // applies to each wait, not to the whole loop.
    while (line.find('\n') == std::string::npos && poll(&waiting, 1, 10000) > 0) {
        char buffer[128];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    // No full line means a timeout or a closed pipe. The child is ended here because the
    // destructor does not run for an object whose constructor throws.
    if (line.find('\n') == std::string::npos && m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    // The order is that of the Listener enum, main, mirror, wrong, plain, proxy, since transport()
    // uses the enum value as an index.
    if (std::sscanf(line.c_str(), "PORTS %d %d %d %d %d", &m_ports[0], &m_ports[1], &m_ports[2], &m_ports[3],
                    &m_ports[4]) != 5) {
        throw std::runtime_error("the update server did not start: " + line);
    }
}

UpdateServer::~UpdateServer() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void UpdateServer::route(const std::string& path, const Route& route) {
    m_routes[path] = route;
    writeRoutes();
}

void UpdateServer::writeRoutes() {
    nlohmann::json routes = nlohmann::json::object();
    for (const auto& [path, r] : m_routes) {
        // Each write uses new body files. With two routes the first write makes body-1 and body-2
        // and the next body-3 and body-4, so a body named by the previous routes file is never
        // overwritten while it may be in use.
        const std::string bodyFile = "body-" + std::to_string(++m_bodies);
        writeFile(m_dir / bodyFile, r.body);
        nlohmann::json entry = {{"status", r.status}, {"body_file", bodyFile}, {"mode", r.mode},
                                {"stall", r.stall}, {"stall_after", r.stallAfter}};
        entry["headers"] = nlohmann::json::array();
        for (const auto& [k, v] : r.headers) entry["headers"].push_back({k, v});
        // The optional keys are left out when unset, so that 0 stays a value of its own.
        if (r.announce) entry["announce"] = *r.announce;
        if (r.send) entry["send"] = *r.send;
        routes[path] = entry;
    }
    writeFile(m_dir / "routes.json.new", routes.dump());
    // A rename within one directory replaces the file in one step, so a reader sees either the old
    // routes or the new ones, never half a file.
    if (std::rename((m_dir / "routes.json.new").c_str(), (m_dir / "routes.json").c_str()) != 0) {
        throw std::runtime_error("cannot write the routes");
    }
}

TransportOptions UpdateServer::transport(Listener listener) const {
    const std::string& host = updateHost();
    TransportOptions options;
    options.caFile = m_dir / "ca.crt";
    options.proxy = "";  // a proxy in the test's environment must not stand in between
    const int port = m_ports[static_cast<int>(listener)];
    // curl's form is HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT. Only the connection is diverted;
    // the certificate is still checked against the original name, so Listener::wrong fails on it.
    // The mirror goes to its own listener whichever one is asked for.
    options.connectTo = {host + ":443:127.0.0.1:" + std::to_string(port),
                         "mirror." + host + ":443:127.0.0.1:" + std::to_string(m_ports[1])};
    return options;
}

std::string UpdateServer::proxy() const { return "http://127.0.0.1:" + std::to_string(m_ports[4]); }

std::string UpdateServer::url(const std::string& path) { return "https://" + updateHost() + path; }

std::vector<LoggedRequest> UpdateServer::requests(Listener listener) const {
    // Must stay in the order of the Listener enum, whose value is the index.
    static const char* names[] = {"main", "mirror", "wrong", "plain", "proxy"};
    std::vector<LoggedRequest> logged;
    std::ifstream log(m_dir / (std::string("log-") + names[static_cast<int>(listener)] + ".jsonl"));
    std::string line;
    // If the log file does not exist yet, the stream is not open, the loop does not run and the
    // result is empty.
    while (std::getline(log, line)) {
        const auto entry = nlohmann::json::parse(line);
        LoggedRequest request;
        request.path = entry["path"].get<std::string>();
        for (const auto& [k, v] : entry["headers"].items()) request.headers[k] = v.get<std::string>();
        logged.push_back(request);
    }
    return logged;
}

}  // namespace quillbox::testing
