/*
 * Brings settings and pet files into the library in two passes that can be repeated until they
 * finish. upgradeProfile copies from another folder and keeps the ids it has dealt with in the
 * settings between attempts. migrateFileNamesOnce renames within one folder and needs no such
 * list, since a renamed file no longer matches. Both accept only canonical UUID stems and set
 * their done flag only when no step failed. readPersistentDomain yields a JSON object of the form
 * upgradeProfile takes as `previous`.
 */
#include "shell/profile_migration.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/posix_files.h"
#include "model/pet_skin.h"
#include "shell/library_files.h"
#include "shell/pet_library.h"
#include "shell/uuid.h"

namespace quillbox {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view olderExtension = "feskpet";

// The name without its last extension, and that extension ("" when there is none). A name
// that only starts with a full stop has no extension.
std::pair<std::string, std::string> splitName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {name, ""};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// The stem when it is a UUID in its canonical upper-case form.
bool isCanonicalId(const std::string& stem) {
    // Writing the parsed id out again and comparing it rejects a stem that parses but is spelled
    // differently from what string() gives.
    const std::optional<Uuid> id = Uuid::parse(stem);
    return id && id->string() == stem;
}

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::int64_t> integerOf(const nlohmann::json* value) {
    if (!value || !value->is_number_integer()) return std::nullopt;
    // An unsigned value counts as an integer too, but one above INT64_MAX has no signed
    // equivalent: 9223372036854775807 passes, 9223372036854775808 reads as nothing.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return value->get<std::int64_t>();
}

void takeOverSettings(UserDefaults& defaults, const nlohmann::json& previous) {
    // The earlier selection is taken only when neither key is set here. This has to come before
    // the loop below, which may set "kind" itself and would then block the selection.
    if (!defaults.contains("kind") && !defaults.contains(PetLibrary::selectionKey)) {
        const nlohmann::json* pet = member(previous, PetLibrary::selectionKey);
        if (pet && pet->is_string()) {
            if (const std::optional<Uuid> id = Uuid::parse(pet->get<std::string>()))
                defaults.set(PetLibrary::selectionKey, id->string());
        }
    }
    for (const char* key : {"kind", "size", "activityLevel"}) {
        if (defaults.contains(key)) continue;
        if (const std::optional<std::int64_t> value = integerOf(member(previous, key))) defaults.set(key, *value);
    }
}

bool isRegular(const fs::path& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a regular file does not count as one.
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void upgradeProfile(const fs::path& from, const fs::path& to, UserDefaults& defaults, const nlohmann::json& previous) {
    if (defaults.boolean(migration_keys::profileMigrated) == true) return;

    // This list is stored when an attempt ends incomplete, so finding it means the settings were
    // already taken over and must not be filled in again.
    const std::optional<std::vector<std::string>> copied = defaults.strings(migration_keys::migratedPetIDs);
    if (!copied) takeOverSettings(defaults, previous);
    std::set<std::string> done;
    if (copied) done.insert(copied->begin(), copied->end());

    const library_files::Listing listing = library_files::list(from);
    // A missing source folder means there is nothing to copy and counts as finished; another
    // listing error keeps the migration open for the next start.
    bool complete = listing.error == 0 || listing.error == ENOENT;

    const nlohmann::json* converted = member(previous, migration_keys::renamedPetFiles);
    const bool convertedEarlier = converted && converted->is_boolean() && converted->get<bool>();
    const std::set<std::string> names(listing.names.begin(), listing.names.end());

    for (const std::string& name : listing.names) {
        const auto [stem, extension] = splitName(name);
        if (done.contains(stem) || !isCanonicalId(stem)) continue;
        const std::string target = stem + "." + std::string(PetSkin::fileExtension);
        // A file that already has the current name is a candidate. One with the older extension
        // counts only if the earlier settings do not record a finished rename and no file with the
        // current name lies beside it, so of two files with the same stem the current one is
        // copied.
        if (name != target && (convertedEarlier || extension != olderExtension || names.contains(target))) continue;

        const fs::path source = from / name;
        struct stat info {};
        if (::lstat(source.c_str(), &info) != 0) {
            complete = false;
            continue;
        }
        // Links, folders and oversize files are skipped without clearing `complete`, so they do
        // not keep the migration open for ever.
        if (!S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(PetSkin::maxBytes)) continue;
        if (files::makePrivateFolders(to) != 0) {
            complete = false;
            continue;
        }

        // The temporary file lies in the destination folder itself, so the rename does not have to
        // cross file systems.
        const fs::path temp = to / ("." + Uuid::random().string());
        if (library_files::copyRegularFile(source, temp, PetSkin::maxBytes) != 0) {
            complete = false;
        } else if (const int error = library_files::renameExclusive(temp, to / target); error == 0) {
            done.insert(stem);
        } else if (error == EEXIST && isRegular(to / target)) {
            // Already there, from an earlier attempt or an import: that file stays as it is.
            done.insert(stem);
        } else {
            complete = false;
        }
        // After a successful rename nothing is left under the temporary name; after a failed copy
        // or rename this clears what remains.
        std::error_code ignored;
        fs::remove(temp, ignored);
    }

    // Once the flag is set the early return above makes the id list useless, so it is dropped.
    // Otherwise it is saved, and the next attempt skips those stems.
    if (complete) {
        defaults.setBoolean(migration_keys::profileMigrated, true);
        defaults.remove(migration_keys::migratedPetIDs);
    } else {
        defaults.setStrings(migration_keys::migratedPetIDs, std::vector<std::string>(done.begin(), done.end()));
    }
}

void migrateFileNamesOnce(const fs::path& directory, UserDefaults& defaults) {
    if (defaults.boolean(migration_keys::renamedPetFiles) == true) return;
    const library_files::Listing listing = library_files::list(directory);
    if (listing.error != 0) {
        if (listing.error == ENOENT) defaults.setBoolean(migration_keys::renamedPetFiles, true);
        return;
    }
    bool complete = true;
    for (const std::string& name : listing.names) {
        const auto [stem, extension] = splitName(name);
        if (extension != olderExtension || !isCanonicalId(stem)) continue;
        const fs::path source = directory / name;
        struct stat info {};
        if (::lstat(source.c_str(), &info) != 0) {
            complete = false;
            continue;
        }
        if (!S_ISREG(info.st_mode)) continue;
        const int error =
            library_files::renameExclusive(source, directory / (stem + "." + std::string(PetSkin::fileExtension)));
        // An existing target counts as settled: the older file stays where it is and does not
        // cause another attempt.
        if (error != 0 && error != EEXIST) complete = false;
    }
    if (complete) defaults.setBoolean(migration_keys::renamedPetFiles, true);
}

nlohmann::json readPersistentDomain(const fs::path& configRoot, std::string_view domain) {
    constexpr std::uintmax_t largest = 1 << 20;
    const fs::path file = configRoot / std::string(domain) / "defaults.json";
    std::error_code error;
    // The limit is 1048576 bytes. When file_size fails it returns the largest possible value, so
    // the size comparison already rejects that case.
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > largest || error)
        return nlohmann::json::object();
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so ends as the empty one below.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

}  // namespace quillbox
