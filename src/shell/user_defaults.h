// The user's settings as the pet library and its one-time migrations read and write them:
// typed values under string keys. A value stored with another type than the one asked for
// reads as absent; `contains` sees a value of any type. Writes report false when the store
// could not be saved (the value is kept in memory either way).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillbox {

class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    [[nodiscard]] virtual bool contains(const std::string& key) const = 0;
    [[nodiscard]] virtual std::optional<std::int64_t> integer(const std::string& key) const = 0;
    [[nodiscard]] virtual std::optional<std::string> string(const std::string& key) const = 0;
    [[nodiscard]] virtual std::optional<bool> boolean(const std::string& key) const = 0;
    // An array whose every element is a string; any other value reads as absent.
    [[nodiscard]] virtual std::optional<std::vector<std::string>> strings(const std::string& key) const = 0;

    virtual bool set(const std::string& key, std::int64_t value) = 0;
    virtual bool set(const std::string& key, const std::string& value) = 0;
    virtual bool setBoolean(const std::string& key, bool value) = 0;
    virtual bool setStrings(const std::string& key, const std::vector<std::string>& value) = 0;
    virtual bool remove(const std::string& key) = 0;
};

}  // namespace quillbox
