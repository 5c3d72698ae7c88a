// The user's settings: a small typed JSON file, rewritten atomically on every change. A
// value stored with another type than the one asked for reads as absent, so a size
// written as text never passes for a number. A file that cannot be read or parsed reads
// as empty; before the next write replaces it, it is kept beside it as
// "defaults.json.unreadable" so that nothing the user had is lost.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/user_defaults.h"

namespace quillbox {

class Defaults final : public UserDefaults {
public:
    // `file` is the JSON file; its folder is made (mode 700) by the first write.
    explicit Defaults(std::filesystem::path file);

    // $XDG_CONFIG_HOME/QUILLBOX/defaults.json, or ~/.config/QUILLBOX/defaults.json; absent
    // when neither variable names an absolute folder.
    static std::optional<std::filesystem::path> standardFile();

    [[nodiscard]] std::optional<std::int64_t> integer(const std::string& key) const override;
    [[nodiscard]] std::optional<double> number(const std::string& key) const;  // integers too
    [[nodiscard]] std::optional<std::string> string(const std::string& key) const override;
    [[nodiscard]] std::optional<bool> boolean(const std::string& key) const override;
    [[nodiscard]] std::optional<std::vector<std::string>> strings(const std::string& key) const override;
    [[nodiscard]] bool contains(const std::string& key) const override { return find(key) != nullptr; }

    // False when the file could not be written; the value is kept in memory either way.
    bool set(const std::string& key, std::int64_t value) override;
    bool set(const std::string& key, int value) { return set(key, std::int64_t{value}); }
    bool set(const std::string& key, double value);
    bool set(const std::string& key, const std::string& value) override;
    bool setBoolean(const std::string& key, bool value) override;
    bool setStrings(const std::string& key, const std::vector<std::string>& value) override;
    bool remove(const std::string& key) override;

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    // Why the file could not be used when it was read, or empty when it was fine or absent.
    [[nodiscard]] const std::string& loadError() const { return loadError_; }

private:
    [[nodiscard]] const nlohmann::json* find(const std::string& key) const;
    bool store(const std::string& key, nlohmann::json value);
    bool write();

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    std::string loadError_;
    // The unreadable file is still in place and must be moved aside before a write.
    bool keepAside_ = false;
};

}  // namespace quillbox
