#include "shell/pet_library.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <nlohmann/json.hpp>
#include <utf8proc.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "model/posix_files.h"
#include "shell/library_files.h"
#include "shell/profile_migration.h"
#include "shell/uuid.h"

namespace quillbox {

namespace fs = std::filesystem;

namespace {

namespace text {
constexpr const char* folder = "无法创建宠物库文件夹。";
constexpr const char* write = "无法保存宠物文件。";
constexpr const char* encode = "无法生成宠物文件的内容。";
constexpr const char* remove = "无法删除宠物文件。";
// The standard refusal to replace an existing file, used when the file on disk no longer
// holds the pet the library knows under its id.
constexpr const char* exists = "未能完成操作，因为已有同名文件存在。";
}  // namespace text

// The reason worth telling the user, after the sentence that says what failed.
std::string reason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return "磁盘空间不足。";
        case EROFS: return "磁盘是只读的。";
        case EACCES:
        case EPERM: return "没有权限。";
        case ENOTDIR:
        case EISDIR:
        case EEXIST: return "路径上有同名的文件或文件夹。";
        default: return "";
    }
}

[[noreturn]] void fail(const char* what, int error) { throw PetLibrary::Failure(std::string(what) + reason(error)); }

std::string canonical(std::string_view text) {
    utf8proc_uint8_t* nfc = nullptr;
    const utf8proc_ssize_t n =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                     &nfc, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (n < 0) return std::string(text);  // not UTF-8: only equal bytes are equal
    std::string result(reinterpret_cast<const char*>(nfc), static_cast<std::size_t>(n));
    std::free(nfc);
    return result;
}

// Digit runs by value, case aside, in the user's language; the C locale has no such rules, so
// it collates as English does.
const QCollator& nameCollator() {
    static const QCollator collator = [] {
        QLocale locale = QLocale::system();
        if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c(locale);
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

}  // namespace

std::string PetLibrary::fileName(std::string_view id) {
    return std::string(id) + "." + std::string(PetSkin::fileExtension);
}

namespace {

// An XDG base folder: the variable when it names an absolute folder, else the fallback
// below the home folder.
std::optional<fs::path> baseDirectory(const char* variable, const fs::path& fallback) {
    if (const char* value = std::getenv(variable); value && fs::path(value).is_absolute()) return fs::path(value);
    if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) return fs::path(home) / fallback;
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> PetLibrary::standardSupportDirectory() {
    return baseDirectory("XDG_DATA_HOME", fs::path(".local") / "share");
}

std::optional<fs::path> PetLibrary::standardConfigDirectory() { return baseDirectory("XDG_CONFIG_HOME", ".config"); }

std::unique_ptr<PetLibrary> PetLibrary::openStandard(UserDefaults* defaults) {
    const std::optional<fs::path> support = standardSupportDirectory();
    if (!support) return nullptr;
    const std::optional<fs::path> config = standardConfigDirectory();
    const nlohmann::json previous =
        config ? readPersistentDomain(*config, previousDomain) : nlohmann::json::object();
    return open(*support, defaults, previous);
}

std::unique_ptr<PetLibrary> PetLibrary::open(const fs::path& supportDirectory, UserDefaults* defaults,
                                             const nlohmann::json& previousDomain) {
    const fs::path directory = supportDirectory / "QUILLBOX" / "Pets";
    if (defaults) upgradeProfile(supportDirectory / "FeskTumbler" / "Pets", directory, *defaults, previousDomain);
    return std::make_unique<PetLibrary>(directory, defaults);
}

PetLibrary::PetLibrary(fs::path directory, UserDefaults* defaults)
    : defaults_(defaults), directory_(std::move(directory)) {
    if (defaults_) migrateFileNamesOnce(directory_, *defaults_);
    for (const std::string& name : library_files::list(directory_).names) {
        const std::size_t dot = name.rfind('.');
        const std::optional<Uuid> id = Uuid::parse(name.substr(0, dot));
        if (!id || name != fileName(id->string())) continue;
        try {
            entries_.push_back(Entry{id->string(), PetSkin::load(Url::file(directory_ / name))});
        } catch (const PetSkin::Invalid&) {
            // Left on disk for the user; the library goes on without it.
        }
    }
    sort();
    if (!defaults_) return;
    if (const std::optional<std::string> remembered = defaults_->string(selectionKey)) {
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [&](const Entry& e) { return e.id == *remembered; });
        if (it != entries_.end()) {
            selected_ = *it;
            ++selectionRevision_;
        }
    }
}

void PetLibrary::sort() {
    const QCollator& collator = nameCollator();
    std::vector<std::pair<QString, Entry>> keyed;
    keyed.reserve(entries_.size());
    for (Entry& e : entries_) keyed.emplace_back(QString::fromStdString(e.skin.name), std::move(e));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    entries_.clear();
    for (auto& [key, e] : keyed) entries_.push_back(std::move(e));
}

const PetLibrary::Entry* PetLibrary::named(std::string_view name) const {
    const std::string wanted = canonical(name);
    for (const Entry& e : entries_)
        if (canonical(e.skin.name) == wanted) return &e;
    return nullptr;
}

void PetLibrary::select(const Entry* entry) {
    // A copy first: the entry may be the current selection itself.
    std::optional<Entry> chosen;
    if (entry) chosen = *entry;
    selected_ = std::move(chosen);
    ++selectionRevision_;
    if (!defaults_) return;
    if (selected_) {
        defaults_->set(selectionKey, selected_->id);
    } else {
        defaults_->remove(selectionKey);
    }
}

void PetLibrary::store(const PetSkin& skin) {
    const Entry* existing = named(skin.name);
    if (existing && existing->skin == skin) {
        select(existing);
        return;
    }
    const std::string id = existing ? existing->id : Uuid::random().string();
    std::string data;
    try {
        data = skin.encoded();
    } catch (const std::exception&) {
        throw Failure(text::encode);
    }
    if (const int e = files::makePrivateFolders(directory_)) fail(text::folder, e);
    if (const int e = library_files::replaceAtomically(directory_, fileName(id), data)) fail(text::write, e);

    std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
    entries_.push_back(Entry{id, skin});
    sort();
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    select(&*it);
}

void PetLibrary::removeSelected() {
    if (!selected_) return;
    const fs::path path = directory_ / fileName(selected_->id);
    struct stat info {};
    // Anything at the name counts, a symbolic link included: the loader refuses what it is
    // not, and nothing is deleted that was not read and found to be this pet.
    if (::lstat(path.c_str(), &info) == 0) {
        const PetSkin onDisk = PetSkin::load(Url::file(path));
        if (!(onDisk == selected_->skin)) throw Failure(text::exists);
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail(text::remove, errno);
    }
    const std::string id = selected_->id;
    std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
    select(nullptr);
}

}  // namespace quillbox
