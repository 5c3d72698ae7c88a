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
    // The next event line (click, scroll, compositor, desktopChanged).
    std::optional<nlohmann::json> nextEvent(std::chrono::milliseconds timeout = 5s);
    // Every event printed before a fresh ping's reply.
    std::vector<nlohmann::json> eventsSoFar();
    std::vector<LedgeLine> ledges();
    std::uint32_t panel();
    void stop() { process_.stop(); }

private:
    std::optional<nlohmann::json> line(std::chrono::milliseconds timeout);
    static bool isEvent(const nlohmann::json& j);
    Process process_;
    std::deque<nlohmann::json> events_;
};

}  // namespace quillbox::test
