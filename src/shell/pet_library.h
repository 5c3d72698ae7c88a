// The user's imported pets: one pet file per pet in a private folder, each named by an
// upper-case UUID and ".quillbox", plus the "importedPet" setting that remembers which of them
// is shown. The library is read once, when it is opened; afterwards every change writes,
// reads back or deletes only the one file concerned, and a change that fails leaves the
// entries, the selection, the setting and the files as they were.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/pet_skin.h"
#include "shell/user_defaults.h"

namespace quillbox {

class PetLibrary {
public:
    struct Entry {
        std::string id;  // the canonical upper-case UUID, also the stem of the file's name
        PetSkin skin;
        bool operator==(const Entry&) const = default;
    };

    // A change that could not be made; what() is the user's text.
    struct Failure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    static constexpr const char* selectionKey = "importedPet";

    // The desktop's library: "QUILLBOX/Pets" inside `supportDirectory` (the user's data
    // folder), after the one-time take-over of the earlier product's settings and pets
    // ("FeskTumbler/Pets" and `previousDomain`, that product's settings as one JSON object).
    [[nodiscard]] static std::unique_ptr<PetLibrary> open(const std::filesystem::path& supportDirectory,
                                                          UserDefaults* defaults,
                                                          const nlohmann::json& previousDomain);
    // A library on a given folder. Without `defaults` no selection is read or written and the
    // one-time renaming of older pet files does not run. Never fails: an unreadable folder
    // gives an empty library, and files that are wrongly named or fail to load are skipped
    // and left alone.
    PetLibrary(std::filesystem::path directory, UserDefaults* defaults);

    // The desktop's library in the user's folders: the data folder below, and the earlier
    // product's settings "local.feskpet.tumbler" read from the configuration folder. Null
    // when the user has no home folder to keep a library in.
    [[nodiscard]] static std::unique_ptr<PetLibrary> openStandard(UserDefaults* defaults);
    static constexpr const char* previousDomain = "local.feskpet.tumbler";

    // $XDG_DATA_HOME, or ~/.local/share; absent when neither names an absolute folder.
    [[nodiscard]] static std::optional<std::filesystem::path> standardSupportDirectory();
    // $XDG_CONFIG_HOME, or ~/.config; absent when neither names an absolute folder.
    [[nodiscard]] static std::optional<std::filesystem::path> standardConfigDirectory();

    [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }
    // Sorted by name in the order people expect (digit runs by value, case aside).
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
    [[nodiscard]] const Entry* selected() const { return selected_ ? &*selected_ : nullptr; }
    // Goes up whenever the selection is set, so that a drawing of the selected pet can tell
    // whether its look may have changed without comparing looks.
    [[nodiscard]] std::uint64_t selectionRevision() const { return selectionRevision_; }

    // The first entry whose name is canonically equivalent to `name`.
    [[nodiscard]] const Entry* named(std::string_view name) const;
    // Makes `entry` (a copy is kept; null for none) the selection and remembers it.
    void select(const Entry* entry);
    // Writes the pet into the library, new or replacing the pet of the same name (which keeps
    // its id and file), and selects it. An equal stored pet is only selected. Throws Failure.
    void store(const PetSkin& skin);
    // Deletes the selected pet's file and entry and selects nothing. A file that no longer
    // holds the selected pet is kept and the call throws: PetSkin::Invalid when it cannot be
    // read, Failure when it holds another pet or cannot be deleted.
    void removeSelected();

    // The file name of the entry with this id.
    [[nodiscard]] static std::string fileName(std::string_view id);

private:
    void sort();

    UserDefaults* defaults_;
    std::filesystem::path directory_;
    std::vector<Entry> entries_;
    std::optional<Entry> selected_;
    std::uint64_t selectionRevision_ = 0;
};

}  // namespace quillbox
