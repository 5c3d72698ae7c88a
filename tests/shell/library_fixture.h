// Shared pieces of the pet library tests: a temporary folder, settings held in memory, and
// pet files made from a name and a coat.
#pragma once

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/pet_skin.h"
#include "shell/user_defaults.h"

namespace quillbox::testing {

namespace fs = std::filesystem;

// Owns one uniquely named folder and deletes it with all its contents at the end of its life. It
// cannot be copied, because two owners would delete the same folder.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "quillbox-library-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // writable buffer.
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }
    // Expects a relative name: joining an absolute path would replace the folder instead of
    // extending it.
    [[nodiscard]] fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Settings kept in one JSON object, typed as the real store types them.
class MemoryDefaults final : public UserDefaults {
public:
    // Public, so tests can seed a value of any type or inspect what was stored without going
    // through the setters.
    nlohmann::json values = nlohmann::json::object();

    [[nodiscard]] bool contains(const std::string& key) const override { return values.contains(key); }
    [[nodiscard]] std::optional<std::int64_t> integer(const std::string& key) const override {
        // The key is checked first because indexing a constant JSON object with a missing key is
        // undefined. Nothing is converted: 1.5, "1" and true all give no integer.
        if (!values.contains(key) || !values[key].is_number_integer()) return std::nullopt;
        return values[key].get<std::int64_t>();
    }
    [[nodiscard]] std::optional<std::string> string(const std::string& key) const override {
        if (!values.contains(key) || !values[key].is_string()) return std::nullopt;
        return values[key].get<std::string>();
    }
    [[nodiscard]] std::optional<bool> boolean(const std::string& key) const override {
        if (!values.contains(key) || !values[key].is_boolean()) return std::nullopt;
        return values[key].get<bool>();
    }
    // One element of another type spoils the whole list: ["a", 1] gives nothing, while an empty
    // array gives an empty list.
    [[nodiscard]] std::optional<std::vector<std::string>> strings(const std::string& key) const override {
        if (!values.contains(key) || !values[key].is_array()) return std::nullopt;
        std::vector<std::string> list;
        for (const auto& v : values[key]) {
            if (!v.is_string()) return std::nullopt;
            list.push_back(v.get<std::string>());
        }
        return list;
    }
    bool set(const std::string& key, std::int64_t value) override { return put(key, value); }
    bool set(const std::string& key, const std::string& value) override { return put(key, value); }
    bool setBoolean(const std::string& key, bool value) override { return put(key, value); }
    bool setStrings(const std::string& key, const std::vector<std::string>& value) override { return put(key, value); }
    // Removing a key that is not there also succeeds.
    bool remove(const std::string& key) override {
        values.erase(key);
        return true;
    }

private:
    // Replaces an earlier value even when its type differs. The argument's type becomes the JSON
    // type, which decides the getter that will answer for the key.
    bool put(const std::string& key, nlohmann::json value) {
        values[key] = std::move(value);
        return true;
    }
};

// The arguments go in unescaped, so a quote or backslash in a name would break the JSON.
inline std::string petJson(const std::string& name, const std::string& coat = "#333333",
                           const std::string& species = "cat") {
    return R"({"version":1,"name":")" + name + R"(","species":")" + species + R"(","coat":")" + coat + R"("})";
}

// Goes through the real decoder, so a coat or name it refuses throws here.
inline PetSkin pet(const std::string& name, const std::string& coat = "#333333") {
    return PetSkin::decode(petJson(name, coat));
}

// Replaces existing contents; the parent folder must already exist.
inline void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A missing file reads as an empty string.
inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The folder's entry names, sorted; empty when it is missing.
inline std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> list;
    std::error_code error;
    // The calls with an error code end the loop on failure instead of throwing.
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
        list.push_back(it->path().filename().string());
    // Directory order is unspecified, so sorting makes lists comparable.
    std::sort(list.begin(), list.end());
    return list;
}

// Looks at a symbolic link itself, not its target, and drops the file type: 0140600 for a socket
// becomes 0600. A missing path gives 0.
inline unsigned modeOf(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

constexpr const char* idA = "0F8B3C1E-2D4A-4B6C-8E9F-A1B2C3D4E5F6";
constexpr const char* idB = "7A6B5C4D-3E2F-4A1B-9C8D-E7F6A5B4C3D2";
constexpr const char* idC = "11111111-2222-4333-8444-555555555555";

}  // namespace quillbox::testing
