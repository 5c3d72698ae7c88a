#include "probe.h"

#include <signal.h>

namespace quillbox::test {

bool Probe::start(XSession& session, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {QUILLBOX_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    process_ = session.spawn(argv, true);
    if (process_.pid() <= 0) return false;
    auto ready = line(20s);
    return ready && ready->contains("ready");
}

bool Probe::isEvent(const nlohmann::json& j) {
    return j.contains("click") || j.contains("scroll") || j.contains("compositor") || j.contains("desktopChanged") ||
           j.contains("activated") || j.contains("screensChanged");
}

std::optional<nlohmann::json> Probe::line(std::chrono::milliseconds timeout) {
    auto text = process_.readLine(timeout);
    if (!text) return std::nullopt;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) return nlohmann::json{{"unparsed", *text}};
    return j;
}

std::optional<nlohmann::json> Probe::ask(const std::string& command, std::chrono::milliseconds timeout) {
    process_.send(command);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        auto j = line(left);
        if (!j) return std::nullopt;
        if (isEvent(*j)) {
            events_.push_back(*j);
            continue;
        }
        return j;
    }
}

bool Probe::isKind(const nlohmann::json& j, const std::vector<std::string>& kinds) {
    for (const auto& k : kinds)
        if (j.contains(k)) return true;
    return false;
}

std::optional<nlohmann::json> Probe::nextEvent(std::chrono::milliseconds timeout, const std::vector<std::string>& kinds) {
    while (!events_.empty()) {
        auto j = events_.front();
        events_.pop_front();
        if (isKind(j, kinds)) return j;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        auto j = line(left);
        if (!j) return std::nullopt;
        if (isEvent(*j) && isKind(*j, kinds)) return j;
    }
}

std::vector<nlohmann::json> Probe::eventsSoFar() {
    ask("ping");
    std::vector<nlohmann::json> all;
    for (const auto& j : events_)
        if (isKind(j, {"click", "scroll", "compositor", "desktopChanged"})) all.push_back(j);
    events_.clear();
    return all;
}

std::vector<LedgeLine> Probe::ledges() {
    std::vector<LedgeLine> result;
    auto j = ask("ledges");
    if (!j || !j->contains("ledges")) return result;
    for (const auto& l : (*j)["ledges"]) {
        const auto& f = l["frame"];
        result.push_back({l["id"].get<std::uint32_t>(), f[0].get<double>(), f[1].get<double>(), f[2].get<double>(),
                          f[3].get<double>()});
    }
    return result;
}

void Probe::freeze(bool frozen) {
    if (process_.pid() > 0) ::kill(process_.pid(), frozen ? SIGSTOP : SIGCONT);
}

std::uint32_t Probe::panel() {
    auto j = ask("panel");
    return j && j->contains("panel") ? (*j)["panel"].get<std::uint32_t>() : 0;
}

}  // namespace quillbox::test
