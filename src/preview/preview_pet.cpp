// The preview command: output check, loading, the sheets, PNG encoding and writing.
#include "preview/preview_pet.h"

#include "art/art.h"
#include "art/raster.h"
#include "model/pet_skin.h"
#include "model/url.h"
#include "preview/new_file.h"
#include "preview/png_encoding.h"
#include "preview/preview_error.h"
#include "preview/sheet_play.h"
#include "preview/sheet_poses.h"

#include <array>
#include <memory>

namespace quillbox {

namespace {

bool isPng(std::string_view extension) {
    if (extension.size() != 3) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(extension[0]) == 'p' && lower(extension[1]) == 'n' && lower(extension[2]) == 'g';
}

// Every sheet is covered by opaque cells of 200 x 200 points, so the PNG has no transparent pixel.
constexpr double cellSide = 200;

void fillCell(Canvas& g, int rgb) {
    g.setFillColor(color(rgb));
    g.fillPath(Path::rect(Rect(0, 0, cellSide, cellSide)));
}

// Six cells of 400 x 400 pixels: 3 columns, 2 rows.
std::unique_ptr<Raster> poseSheet(const PetSkin& skin) {
    constexpr int rowColors[2] = {0xFFEFDA, 0xDAF1EB};
    const std::array<Pose, 6> poses = poseSheetPoses(skin);
    auto sheet = std::make_unique<Raster>(1200, 800, 2);
    for (int i = 0; i < 6; ++i) {
        const int column = i % 3, row = i / 3;
        CanvasSave saved(sheet->g);
        sheet->g.translate(cellSide * column, cellSide * row);
        fillCell(sheet->g, rowColors[row]);
        // A painter per cell: it sets its own line style on the context, undone by the restore.
        const Art art(sheet->g, PetKind::blackCat, &skin);
        art.pet(poses[i], true);
    }
    return sheet;
}

// 21 cells of 300 x 300 pixels: 7 columns, 3 rows, filled column by column, so a pet that
// reaches past its cell is covered by the next cell's background.
std::unique_ptr<Raster> turnSheet(const PetSkin& skin) {
    constexpr int rowColors[3] = {0xE7EFE9, 0xF9F3E7, 0xE5EEF7};
    auto sheet = std::make_unique<Raster>(2100, 900, 1.5);
    const Art art(sheet->g, PetKind::blackCat, &skin);
    for (int column = 0; column < 7; ++column) {
        for (int row = 0; row < 3; ++row) {
            const Pose pose = turnSheetPose(row, column);
            art.local(cellSide * column, cellSide * row, 0, 1, 1, [&] {
                fillCell(sheet->g, rowColors[row]);
                art.pet(pose, false);
            });
        }
    }
    return sheet;
}

}  // namespace

std::optional<PreviewPet::Mode> PreviewPet::modeFromRaw(std::string_view word) {
    for (Mode mode : {Mode::poses, Mode::play, Mode::turn})
        if (word == rawValue(mode)) return mode;
    return std::nullopt;
}

std::string_view PreviewPet::rawValue(Mode mode) {
    switch (mode) {
    case Mode::poses: return "--preview-pet";
    case Mode::play: return "--preview-play";
    case Mode::turn: return "--preview-turn";
    }
    return {};
}

void PreviewPet::render(const std::string& input, const std::string& output, Mode mode) {
    // The output name is checked before the input is touched.
    if (!isPng(Url::file(output).pathExtension()))
        throw PreviewError("无法存储文件，因为输出文件名必须以 .png 结尾。");

    const PetSkin skin = PetSkin::load(Url::file(input));

    std::unique_ptr<Raster> sheet;
    switch (mode) {
    case Mode::poses: sheet = poseSheet(skin); break;
    case Mode::turn: sheet = turnSheet(skin); break;
    case Mode::play: sheet = playSheet(skin); break;
    }

    // Nothing is written before the sheet is complete and encoded.
    writeNewFile(output, encodePng(sheet->g.image()));
}

}  // namespace quillbox
