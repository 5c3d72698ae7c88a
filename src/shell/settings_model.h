// The settings window without the toolkit: what the pet chooser lists and selects, what
// the two segmented controls and the description show, the portrait of the chosen pet,
// the version button's texts, the status line of an on-demand update check, and where
// every control sits. The Qt window applies these and sends the controls' actions to its
// owner; it keeps no setting of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "model/geometry.h"
#include "model/pet_skin.h"
#include "model/vocabulary.h"
#include "shell/settings_control.h"
#include "updater/update_check.h"

namespace quillbox {

// A pet of the user's library as the chooser lists it.
struct SettingsPet {
    std::string id;  // upper-case UUID
    const PetSkin* skin = nullptr;
};

// What the window is refreshed with.
struct SettingsInput {
    std::vector<SettingsPet> library;       // in the library's order
    std::optional<std::string> selectedId;  // the library pet shown, if any
    PetKind builtIn = PetKind::blackCat;    // shown while no library pet is selected
    int size = 1;                           // 0 small, 1 large
    ActivityLevel activityLevel = ActivityLevel::active;
};

// One item of the pet chooser.
struct ChooserEntry {
    bool separator = false;
    std::string title;
    int tag = 0;                    // a built-in kind's raw value; 0 for library pets
    std::optional<std::string> id;  // a library pet's id
    bool operator==(const ChooserEntry&) const = default;
};

struct SettingsContent {
    std::vector<ChooserEntry> chooser;
    int selected = -1;  // index into chooser; -1 when nothing matches
    std::string tooltip;
    int sizeSegment = 1;
    int activitySegment = 0;
    std::string description;
    PetKind portraitKind = PetKind::blackCat;
    const PetSkin* portraitSkin = nullptr;
};

[[nodiscard]] SettingsContent settingsContent(const SettingsInput& input);

// The chooser's reading of an item: a library pet by its id first, a built-in by its tag.
[[nodiscard]] std::optional<ChooserPick> pickOf(const ChooserEntry& entry);

[[nodiscard]] std::string_view activityDescription(ActivityLevel level);

// The chosen pet seated, as a 240 x 240 image of the 200-point pet cell.
[[nodiscard]] QImage settingsPortrait(PetKind kind, const PetSkin* skin);

// The version button: the running version, or "检查更新" when there is none.
[[nodiscard]] std::string versionTitle(const std::optional<std::string>& version);
[[nodiscard]] std::string versionAccessibleName(const std::string& title);

// The status line under an on-demand update check.
class UpdateStatusLine {
public:
    static constexpr double clearDelay = 4;

    [[nodiscard]] static std::string_view text(UpdateCheck::Status status);

    // Shows a status. True when a clearing should be scheduled (every final status); a
    // pending clearing is cancelled by every status either way.
    bool show(UpdateCheck::Status status);
    // The scheduled clearing ran out: the line empties.
    void expire();

    // Whether a click on the version button starts a check: not while one runs.
    [[nodiscard]] bool canCheck() const { return buttonEnabled_; }
    [[nodiscard]] bool buttonEnabled() const { return buttonEnabled_; }
    [[nodiscard]] const std::string& line() const { return line_; }

private:
    std::string line_;
    bool buttonEnabled_ = true;
};

// The window's layout, in points from the content area's top left.
namespace settings_layout {
inline constexpr Size content{430, 276};
inline constexpr Rect portrait{34, 27, 92, 92};
inline constexpr Rect chooser{141, 35, 140, 28};
inline constexpr Rect manage{285, 33, 115, 32};
inline constexpr Rect sizeCaption{144, 82, 72, 18};
inline constexpr Rect sizePicker{238, 76, 158, 28};
inline constexpr Rect activityCaption{36, 159, 120, 19};
inline constexpr Rect activityPicker{169, 153, 227, 29};
inline constexpr Rect description{36, 186, 356, 18};
inline constexpr Rect closeButton{328, 232, 88, 32};
inline constexpr Rect firstCard{20, 18, 390, 110};
inline constexpr Rect secondCard{20, 140, 390, 80};
inline constexpr Rect halo{36, 29, 88, 88};
inline constexpr double cardRadius = 11;

// The bottom row chains left to right from the widths the toolkit measures.
struct BottomRow {
    Rect product, version, status;
};
[[nodiscard]] BottomRow bottomRow(double productWidth, double versionWidth);
}  // namespace settings_layout

}  // namespace quillbox
