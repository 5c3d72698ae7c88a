// The probe tool running under a test's X server, spoken to line by line.
#pragma once

#include <nlohmann/json.hpp>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "x_session.h"

namespace quillbox::test {

struct LedgeLine {
    std::uint32_t id = 0;
    double x = 0, y = 0, width = 0, height = 0;
};

class Probe {
public:
    // Starts the probe with extra arguments and waits until it is ready.
    bool start(XSession& session, const std::vector<std::string>& args);
    // Sends a command and returns its reply; event lines that come first are kept.
    std::optional<nlohmann::json> ask(const std::string& command, std::chrono::milliseconds timeout = 5s);
    // The next event line of one of the kinds; others are passed over. Activations come
    // with any click that focuses a window, so they are asked for by name.
    std::optional<nlohmann::json> nextEvent(std::chrono::milliseconds timeout = 5s,
                                            const std::vector<std::string>& kinds = {"click", "scroll", "compositor",
                                                                                     "desktopChanged"});
    // Every event of those kinds printed before a fresh ping's reply.
    std::vector<nlohmann::json> eventsSoFar();
    std::vector<LedgeLine> ledges();
    std::uint32_t panel();
    void stop() { process_.stop(); }
    // Stops the probe where it stands (SIGSTOP), or lets it go on (SIGCONT).
    void freeze(bool frozen);

private:
    std::optional<nlohmann::json> line(std::chrono::milliseconds timeout);
    static bool isEvent(const nlohmann::json& j);
    static bool isKind(const nlohmann::json& j, const std::vector<std::string>& kinds);
    Process process_;
    std::deque<nlohmann::json> events_;
};

}  // namespace quillbox::test
