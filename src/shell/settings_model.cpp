/*
 * Turns plain settings data into what a settings window displays, without touching a widget.
 * settingsContent() lists built-in kinds first and library pets after a separator, and derives
 * selection, tooltip and portrait from one lookup, so that they agree. pickOf() goes the other
 * way, from a listed entry to the choice to report. UpdateStatusLine is the one part with state:
 * show() sets the line and the button together, expire() empties the line alone.
 */
#include "shell/settings_model.h"

#include <cmath>
#include <cstdlib>

#include "art/art.h"
#include "art/raster.h"
#include "rig/pose.h"

namespace quillbox {

namespace {

// Changes ASCII letters only; the bytes of multi-byte UTF-8 characters pass through as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A library pet named like the black cat is marked as imported; only that title is
// compared, so a library "白狗" reads like the built-in dog.
std::string libraryTitle(const PetSkin& skin) {
    std::string t = skin.name;
    if (equalsIgnoringCase(t, title(PetKind::blackCat))) t += "（导入）";
    return t;
}

}  // namespace

SettingsContent settingsContent(const SettingsInput& input) {
    SettingsContent out;
    const SettingsPet* selected = nullptr;
    if (input.selectedId)
        for (const SettingsPet& pet : input.library)
            if (pet.skin && pet.id == *input.selectedId) {
                // Stays null for an unknown id or a pet without a skin, and the built-in kind is
                // then selected and drawn instead.
                selected = &pet;
                break;
            }

    for (const PetKind kind : allPetKinds) {
        // The size before the push is the index the new entry will get.
        if (!selected && kind == input.builtIn) out.selected = static_cast<int>(out.chooser.size());
        out.chooser.push_back(ChooserEntry{false, std::string(title(kind)), rawValue(kind), std::nullopt});
    }
    if (!input.library.empty()) {
        out.chooser.push_back(ChooserEntry{true, "", 0, std::nullopt});
        for (const SettingsPet& pet : input.library) {
            // Skipped pets take no row, so indices are counted from the chooser and not from the
            // library.
            if (!pet.skin) continue;
            if (selected && pet.id == selected->id) out.selected = static_cast<int>(out.chooser.size());
            out.chooser.push_back(ChooserEntry{false, libraryTitle(*pet.skin), 0, pet.id});
        }
    }
    if (out.selected >= 0) out.tooltip = out.chooser[static_cast<std::size_t>(out.selected)].title;

    out.portraitKind = selected ? selected->skin->kind() : input.builtIn;
    out.portraitSkin = selected ? selected->skin : nullptr;
    out.sizeSegment = input.size;
    out.activitySegment = rawValue(input.activityLevel);
    out.description = std::string(activityDescription(input.activityLevel));
    return out;
}

std::optional<ChooserPick> pickOf(const ChooserEntry& entry) {
    if (entry.separator) return std::nullopt;
    // Library entries carry tag 0, so the id is tested first and the tag replaced by -1.
    if (entry.id) return ChooserPick{entry.id, -1};
    return ChooserPick{std::nullopt, entry.tag};
}

std::string_view activityDescription(ActivityLevel level) {
    return level == ActivityLevel::active ? "喜欢沿窗跑、追玩具，偶尔爬跳到邻窗。" : "喜欢散步、打盹，偶尔跳到附近的窗沿上。";
}

QImage settingsPortrait(PetKind kind, const PetSkin* skin) {
    // 240 pixels for a cell of 200 points is 1.2 pixels a point.
    Raster raster(240, 240, 1.2);
    raster.clear();
    Pose pose;
    pose.seated = 1;
    Art(raster.g, kind, skin).pet(pose, false);
    // The raster ends with this function, so the caller gets a deep copy.
    QImage image = raster.g.image().copy();
    // The portrait is a resource that cannot be missing.
    if (image.isNull()) std::abort();
    return image;
}

std::string versionTitle(const std::optional<std::string>& version) { return version ? *version : "检查更新"; }

std::string versionAccessibleName(const std::string& title) { return "检查更新，当前版本 " + title; }

std::string_view UpdateStatusLine::text(UpdateCheck::Status status) {
    switch (status) {
        case UpdateCheck::Status::checking: return "正在检查…";
        case UpdateCheck::Status::current: return "已是最新版本";
        case UpdateCheck::Status::available: return "有新版本";
        case UpdateCheck::Status::failed: return "检查失败，点版本号重试";
    }
    return "";
}

bool UpdateStatusLine::show(UpdateCheck::Status status) {
    const bool checking = status == UpdateCheck::Status::checking;
    buttonEnabled_ = !checking;
    line_ = std::string(text(status));
    return !checking;
}

void UpdateStatusLine::expire() { line_.clear(); }

namespace settings_layout {

BottomRow bottomRow(double productWidth, double versionWidth) {
    BottomRow row;
    row.product = Rect(23, 239, std::ceil(productWidth), 18);
    row.version = Rect(row.product.maxX(), 233, std::ceil(versionWidth) + 10, 28);
    // Measured widths of 60.3 and 70.2 put the product at 23 to 84 and the version at 84 to 165;
    // the status starts at 169 and ends at 324, 4 points before the closing button.
    const double s = row.version.maxX() + 4;
    row.status = Rect(s, 240, 324 - s, 17);
    return row;
}

}  // namespace settings_layout

}  // namespace quillbox
