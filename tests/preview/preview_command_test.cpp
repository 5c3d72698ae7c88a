// The preview command as a user runs it: the real executable, its streams and its exit status.
#include "preview/run_program.h"

#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace quillbox {
namespace {

using testing::ProgramRun;
using testing::runProgram;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// The home folder is handed to runProgram on each run and must still be empty at the end, so tests
// put their own files in work.
class PreviewCommand : public ::testing::Test {
protected:
    ProgramRun run(std::vector<std::string> args) {
        // The arguments are taken by value, so adding the program path in front leaves the
        // caller's list as it was.
        args.insert(args.begin(), QUILLBOX_EXECUTABLE);
        return runProgram(args, home.path());
    }
    // GoogleTest calls this after the test body even if an ASSERT ended it early, and before the
    // two folders are destroyed.
    void TearDown() override {
        // The preview touches no settings, library or cache.
        EXPECT_TRUE(std::filesystem::is_empty(home.path()));
    }
    ScratchFolder home;
    ScratchFolder work;
};

TEST_F(PreviewCommand, WrongArgumentCountPrintsTheUsage) {
    struct Case { std::vector<std::string> args; std::string usage; };
    // Two paths must follow the option. The cases give one, three and four, and the last shows
    // that a repeated option counts as a plain argument. Empty strings count too.
    const Case cases[] = {
        {{"--preview-pet", "a.quillbox"}, "用法 QUILLBOX --preview-pet input.quillbox output.png\n"},
        {{"--preview-turn", "a.quillbox", "b.png", "extra"}, "用法 QUILLBOX --preview-turn input.quillbox output.png\n"},
        {{"--preview-play", "", "", "", ""}, "用法 QUILLBOX --preview-play input.quillbox output.png\n"},
        {{"--preview-pet", "--preview-pet"}, "用法 QUILLBOX --preview-pet input.quillbox output.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage);
        const ProgramRun r = run(c.args);
        // Status 2 is for wrong usage; the refusals tested further down end with 1.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.usage);
    }
}

// The output name is refused before the input is looked at: the input here does not exist.
TEST_F(PreviewCommand, BadOutputNameIsRefusedFirst) {
    // A bare ".png" is refused for having no name before the ending, and the last entry for its
    // trailing space.
    for (const char* name : {"out", "out.jpg", "out.png.bak", ".png", "out.png "}) {
        SCOPED_TRACE(name);
        const ProgramRun r = run({"--preview-pet", work / "missing.quillbox", work / name});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "无法存储文件，因为输出文件名必须以 .png 结尾。\n");
    }
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
}


// ---- Pet files -----------------------------------------------------------------------------

const std::string catFile = R"({"version":2,"name":"Mimi","species":"cat","coat":"#D98E43"})";

const std::string unreadable = "无法读取宠物文件。请选择本地的 .quillbox 普通文件。";

// Every kind of refused pet file: its exact message, status 1, and no output file.
TEST_F(PreviewCommand, RefusedPetFiles) {
    // The content is valid, so only the file's name can cause the refusal.
    writeFile(work / "pet.json", catFile);
    writeFile(work / "cat.quillbox", catFile);
    // The link leads to a good pet file, which shows that the link itself is what gets refused.
    ASSERT_EQ(::symlink((work / "cat.quillbox").c_str(), (work / "link.quillbox").c_str()), 0);
    std::filesystem::create_directory(work / "folder.quillbox");
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the run instead
    // of giving a message.
    ASSERT_EQ(::mkfifo((work / "fifo.quillbox").c_str(), 0600), 0);
    // The padding alone is 65536 bytes, exactly 64 KiB, so the pet data in front pushes the file
    // over the limit. Trailing spaces are legal JSON, which leaves size as the only fault.
    writeFile(work / "big.quillbox", catFile + std::string(65536, ' '));
    writeFile(work / "prose.quillbox", "Here is your pet:\n" + catFile);
    writeFile(work / "version.quillbox", R"({"version":3,"name":"Mimi","species":"cat","coat":"#D98E43"})");
    writeFile(work / "reserved.quillbox", R"({"version":2,"name":"黑猫","species":"cat","coat":"#D98E43"})");
    writeFile(work / "yarn.quillbox",
              R"({"version":2,"name":"Bo","species":"dog","coat":"#D98E43","play":{"roll":"yarn"}})");

    struct Case { const char* file; std::string message; };
    const Case cases[] = {
        {"pet.json", "请选择 .quillbox 宠物文件。"},
        {"missing.quillbox", unreadable},
        {"link.quillbox", unreadable},
        {"folder.quillbox", unreadable},
        {"fifo.quillbox", unreadable},
        {"big.quillbox", "宠物文件不能超过 64 KiB。请只保留造型数据。"},
        {"prose.quillbox", "请使用 UTF-8 编码的宠物 JSON，去掉说明文字和代码围栏。"},
        {"version.quillbox", "仅支持 version 为整数 1 或 2 的宠物文件。"},
        {"reserved.quillbox", "名字需为 1 至 24 个字符，不能含路径符号、换行或首尾空格，「黑猫」和「白狗」是保留名称。"},
        {"yarn.quillbox", "毛线球只给猫玩。"},
    };
    // Ten files in three modes make 30 runs. They can share one output name because no run may
    // create it.
    for (const char* mode : {"--preview-pet", "--preview-turn", "--preview-play"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.file);
            const ProgramRun r = run({mode, work / c.file, work / "out.png"});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, c.message + "\n");
            EXPECT_FALSE(std::filesystem::exists(work / "out.png"));
        }
    }
}

// The pet file is checked before the output is looked at, and an existing file is never
// replaced: not a file, not through a symbolic link, not a dangling one.
TEST_F(PreviewCommand, ExistingOutputIsLeftAlone) {
    writeFile(work / "cat.quillbox", catFile);
    writeFile(work / "bad.quillbox", "not json");
    writeFile(work / "taken.png", "mine");
    ASSERT_EQ(::symlink((work / "nowhere.png").c_str(), (work / "dangling.png").c_str()), 0);

    // Both paths are bad here, and the message about the pet file shows which check comes first.
    ProgramRun r = run({"--preview-pet", work / "bad.quillbox", work / "taken.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "请使用 UTF-8 编码的宠物 JSON，去掉说明文字和代码围栏。\n");

    for (const char* name : {"taken.png", "dangling.png"}) {
        SCOPED_TRACE(name);
        r = run({"--preview-pet", work / "cat.quillbox", work / name});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "无法存储文件“" + (work / name) + "”，因为已有同名文件。\n");
    }
    EXPECT_EQ(readFile(work / "taken.png"), "mine");
    EXPECT_FALSE(std::filesystem::exists(work / "nowhere.png"));
    // The link must still be a link to the same place, not a regular file put where it stood.
    EXPECT_EQ(std::filesystem::read_symlink(work / "dangling.png"), work / "nowhere.png");

    r = run({"--preview-pet", work / "cat.quillbox", work / "no/such/folder.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "无法存储文件“" + (work / "no/such/folder.png") + "”，因为目标文件夹不存在。\n");
}

// ---- Sheets --------------------------------------------------------------------------------

struct SheetShape {
    const char* mode;
    // The sheet size is the grid times the cell size, for example 3 x 400 = 1200 by 2 x 400 = 800
    // for the poses. Change them together, since the pixel checks work out positions from the
    // cells.
    int width, height;
    int columns, rows;
    int cellWidth, cellHeight;      // pixels
    // Needs one entry for each row, as expectSheet indexes it by row number. Values are 0xAARRGGBB
    // with full alpha.
    std::vector<QRgb> background;   // per row
    const char* suffix;             // of the example sheets' names
};

const SheetShape poseShape{"--preview-pet", 1200, 800, 3, 2, 400, 400, {0xFFFFEFDA, 0xFFDAF1EB}, "-poses.png"};
const SheetShape turnShape{
    "--preview-turn", 2100, 900, 7, 3, 300, 300, {0xFFE7EFE9, 0xFFF9F3E7, 0xFFE5EEF7}, "-turn.png"};
// Rows of food, rolling toy and air toy, three pictures each.
const SheetShape playShape{
    "--preview-play", 1620, 1260, 3, 3, 540, 420, {0xFFFFEFDA, 0xFFE9E4FF, 0xFFDCEDFF}, "-play.png"};

// A failed ASSERT returns from this function only, and the calling test goes on. The size is
// asserted before any pixel is read, which keeps the cell positions below inside the image.
void expectSheet(const std::string& file, const SheetShape& shape) {
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(file), "png"));
    ASSERT_EQ(image.width(), shape.width);
    ASSERT_EQ(image.height(), shape.height);
    // A PNG may load in another pixel format; after this, each scan line can be read as an array
    // of QRgb.
    image = image.convertToFormat(QImage::Format_ARGB32);

    int transparent = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Adds 1 for each pixel that isn't opaque, so a bad sheet gives one failure with a total
        // instead of one per pixel.
        for (int x = 0; x < image.width(); ++x) transparent += qAlpha(line[x]) != 255;
    }
    EXPECT_EQ(transparent, 0) << "pixels that are not opaque";

    for (int row = 0; row < shape.rows; ++row) {
        for (int column = 0; column < shape.columns; ++column) {
            SCOPED_TRACE("cell row " + std::to_string(row) + " column " + std::to_string(column));
            const int w = shape.cellWidth, h = shape.cellHeight;
            // The probes sit two pixels in from the cell's edges. In a 400 pixel cell the offsets
            // are 2 and 397, so the cell at row 1, column 2 is probed at x 802 and 1197, y 402 and
            // 797.
            const int x0 = column * w, y0 = row * h, right = w - 3, bottom = h - 3;
            const QRgb background = shape.background[row];
            for (auto [dx, dy] : {std::pair{2, 2}, {right, 2}, {2, bottom}, {right, bottom}})
                EXPECT_EQ(image.pixel(x0 + dx, y0 + dy), background) << "corner " << dx << "," << dy;
            // The pet is drawn in the middle of its cell.
            int drawn = 0;
            // Samples every second pixel of the middle half in both directions. A 400 x 400 cell
            // gives 100 x 100 = 10000 samples, of which more than 200 must differ from the
            // background.
            for (int y = y0 + h / 4; y < y0 + h * 3 / 4; y += 2)
                for (int x = x0 + w / 4; x < x0 + w * 3 / 4; x += 2)
                    drawn += image.pixel(x, y) != background;
            EXPECT_GT(drawn, 200) << "no pet in the cell";
        }
    }
}

TEST_F(PreviewCommand, SheetsAreCompleteAndRepeatable) {
    writeFile(work / "cat.quillbox", catFile);
    for (const SheetShape* shape : {&poseShape, &turnShape, &playShape}) {
        SCOPED_TRACE(shape->mode);
        // The mixed-case ending checks that .png is accepted whatever its case.
        const std::string first = work / (std::string(shape->mode) + "-1.PnG");
        const std::string second = work / (std::string(shape->mode) + "-2.png");
        for (const std::string& out : {first, second}) {
            const ProgramRun r = run({shape->mode, work / "cat.quillbox", out});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "");
        }
        expectSheet(first, *shape);
        const std::string bytes = readFile(first);
        // The 8-byte PNG signature, with its length spelled out.
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files on a
        // mismatch. Equal bytes mean that nothing varying from run to run may enter the file.
        EXPECT_TRUE(bytes == readFile(second)) << "two renders differ";
    }
}

// Sheets of the example pets, for a person to look at: <build>/preview-sheets/.
TEST_F(PreviewCommand, ExampleSheets) {
    const std::string folder = std::string(QUILLBOX_BINARY_DIR) + "/preview-sheets";
    std::filesystem::create_directories(folder);
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUILLBOX_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() != ".quillbox") continue;
        ++examples;
        for (const SheetShape* shape : {&poseShape, &turnShape, &playShape}) {
            const std::string out = folder + "/" + entry.path().stem().string() + shape->suffix;
            SCOPED_TRACE(out);
            // The folder outlives the test, and the command refuses an existing output, so a sheet
            // from an earlier run has to go first.
            std::filesystem::remove(out);
            const ProgramRun r = run({shape->mode, entry.path().string(), out});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            expectSheet(out, *shape);
        }
    }
    // Without this, an examples folder holding no .quillbox file would let the test pass without
    // drawing anything.
    EXPECT_GT(examples, 0);
}

}  // namespace
}  // namespace quillbox
