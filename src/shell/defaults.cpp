/*
 * Loads a JSON object of settings into memory once, answers typed lookups from it, and writes the
 * whole object back on every change. Lookups go through find and then check the stored type,
 * giving nothing on a mismatch. Setters go through store, which changes memory first and then
 * calls write. If the constructor read text that was not a JSON object, it sets keepAside_, and
 * the first write moves that file away before putting a new one in its place.
 */
#include "shell/defaults.h"

#include "model/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace quillbox {

namespace fs = std::filesystem;

namespace {

// What start-up reports of a settings file it cannot use, after the file's path.
namespace load_text {
constexpr const char* file = "设置文件 ";
constexpr const char* notAFile = " 不是普通文件，本次使用默认设置。";
constexpr const char* unreadable = " 无法读取，本次使用默认设置。";
constexpr const char* noSettings = " 中没有可用的设置，本次使用默认设置；原文件将在下次保存设置时改名为 ";
constexpr const char* keptAs = " 保留。";
}  // namespace load_text

}  // namespace

Defaults::Defaults(fs::path file) : file_(std::move(file)) {
    std::error_code error;
    const fs::file_status status = fs::status(file_, error);
    if (!fs::exists(status)) return;
    // Opening something like a named pipe for reading could block, so the type is checked before
    // the open.
    if (!fs::is_regular_file(status)) {
        loadError_ = load_text::file + file_.string() + load_text::notAFile;
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A failed open sets the fail state without end-of-file, which is what this condition detects.
    if (!in && !in.eof()) {
        loadError_ = load_text::file + file_.string() + load_text::unreadable;
        return;
    }
    // With exceptions off, bad syntax yields a discarded value, which is not an object. An empty
    // file, or valid JSON such as [1, 2], is refused the same way.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object()) {
        values_ = std::move(parsed);
        return;
    }
    loadError_ = load_text::file + file_.string() + load_text::noSettings + file_.filename().string() + ".unreadable" +
                 load_text::keptAs;
    // Only noted here; the rename waits for write, so merely loading leaves the disk unchanged.
    keepAside_ = true;
}

std::optional<fs::path> Defaults::standardFile() {
    fs::path base;
    // An unset, empty or relative value falls through to HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && fs::path(config).is_absolute()) {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) {
        base = fs::path(home) / ".config";
    } else {
        return std::nullopt;
    }
    return base / "QUILLBOX" / "defaults.json";
}

const nlohmann::json* Defaults::find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

std::optional<std::int64_t> Defaults::integer(const std::string& key) const {
    const nlohmann::json* v = find(key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    // Unsigned values above INT64_MAX would turn negative in the conversion: 9223372036854775808
    // reads as absent instead.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return v->get<std::int64_t>();
}

std::optional<double> Defaults::number(const std::string& key) const {
    const nlohmann::json* v = find(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<std::string> Defaults::string(const std::string& key) const {
    const nlohmann::json* v = find(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<bool> Defaults::boolean(const std::string& key) const {
    const nlohmann::json* v = find(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::vector<std::string>> Defaults::strings(const std::string& key) const {
    const nlohmann::json* v = find(key);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& element : *v) {
        // One element of another type makes the whole list absent, not a shortened list.
        if (!element.is_string()) return std::nullopt;
        out.push_back(element.get<std::string>());
    }
    return out;
}

bool Defaults::setStrings(const std::string& key, const std::vector<std::string>& value) {
    return store(key, nlohmann::json(value));
}

bool Defaults::set(const std::string& key, std::int64_t value) { return store(key, value); }
bool Defaults::set(const std::string& key, double value) { return store(key, value); }
bool Defaults::set(const std::string& key, const std::string& value) { return store(key, value); }
bool Defaults::setBoolean(const std::string& key, bool value) { return store(key, value); }

bool Defaults::remove(const std::string& key) {
    // Erasing a missing key does nothing, but the file is still written.
    values_.erase(key);
    return write();
}

bool Defaults::store(const std::string& key, nlohmann::json value) {
    // After a failed write the change stays here, and the next successful write saves it too.
    values_[key] = std::move(value);
    return write();
}

bool Defaults::write() {
    const fs::path folder = file_.parent_path();
    if (files::makePrivateFolders(folder) != 0) return false;
    if (keepAside_) {
        fs::path aside = file_;
        aside += ".unreadable";
        // ENOENT means nothing is left to keep, so the write goes on. The flag is cleared
        // afterwards, or a later write would rename good settings over the kept file.
        if (::rename(file_.c_str(), aside.c_str()) != 0 && errno != ENOENT) return false;
        keepAside_ = false;
    }
    // The temporary file shares the target's folder because rename cannot cross filesystems.
    // mkstemp fills in the X characters in place.
    std::string temp = (folder / ".defaults.json.XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // Invalid UTF-8 in a stored string is replaced rather than failing the whole write.
    const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The data is synced before the rename, so a crash should not leave the final name on
    // incomplete contents.
    const bool ok = files::writeAll(fd, text) == 0 && ::fsync(fd) == 0;
    // close comes first so the descriptor is released even after a failed write; rename runs only
    // if everything before it succeeded.
    if (::close(fd) != 0 || !ok || ::rename(temp.c_str(), file_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace quillbox
