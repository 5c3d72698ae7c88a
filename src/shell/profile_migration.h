// The one-time migrations that run while the pet library is opened, before anything is
// loaded: taking over the earlier product's settings and pet files, and giving pet files
// with the older ".feskpet" extension in the library folder the current one. Both remember
// completion in the user's settings, report nothing, retry at the next start after a
// failure without repeating what succeeded, and never change or delete anything of the
// earlier product.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string_view>

#include "shell/user_defaults.h"

namespace quillbox {

namespace migration_keys {
constexpr const char* profileMigrated = "quillboxProfileMigrated";
constexpr const char* migratedPetIDs = "quillboxMigratedPetIDs";
constexpr const char* renamedPetFiles = "renamedPetFilesToQuillbox";
}  // namespace migration_keys

// Settings not yet set are filled from `previous` (the earlier product's settings as one
// JSON object; anything else reads as empty) on the first attempt, then each earlier pet file
// in `from` is copied into `to` under the library's own name, through a hidden temporary file
// and an exclusive rename, so that no library file is ever half written or replaced.
void upgradeProfile(const std::filesystem::path& from, const std::filesystem::path& to, UserDefaults& defaults,
                    const nlohmann::json& previous);

// Renames canonical "UUID.feskpet" files in `directory` to "UUID.quillbox", never over an
// existing file.
void migrateFileNamesOnce(const std::filesystem::path& directory, UserDefaults& defaults);

// Another program's settings file as one JSON object: `configRoot`/`domain`/defaults.json
// ($XDG_CONFIG_HOME, as the program's own settings). A missing, unreadable, oversize or
// malformed file reads as an empty object.
[[nodiscard]] nlohmann::json readPersistentDomain(const std::filesystem::path& configRoot, std::string_view domain);

}  // namespace quillbox
