// The preview command as a user runs it: the real executable, its streams and its exit status.
#include "preview/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillbox {
namespace {

using testing::ProgramRun;
using testing::runProgram;
using testing::ScratchFolder;

class PreviewCommand : public ::testing::Test {
protected:
    ProgramRun run(std::vector<std::string> args) {
        args.insert(args.begin(), QUILLBOX_EXECUTABLE);
        return runProgram(args, home.path());
    }
    void TearDown() override {
        // The preview touches no settings, library or cache.
        EXPECT_TRUE(std::filesystem::is_empty(home.path()));
    }
    ScratchFolder home;
    ScratchFolder work;
};

TEST_F(PreviewCommand, WrongArgumentCountPrintsTheUsage) {
    struct Case { std::vector<std::string> args; std::string usage; };
    const Case cases[] = {
        {{"--preview-pet", "a.quillbox"}, "用法 QUILLBOX --preview-pet input.quillbox output.png\n"},
        {{"--preview-turn", "a.quillbox", "b.png", "extra"}, "用法 QUILLBOX --preview-turn input.quillbox output.png\n"},
        {{"--preview-play", "", "", "", ""}, "用法 QUILLBOX --preview-play input.quillbox output.png\n"},
        {{"--preview-pet", "--preview-pet"}, "用法 QUILLBOX --preview-pet input.quillbox output.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage);
        const ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.usage);
    }
}

// The output name is refused before the input is looked at: the input here does not exist.
TEST_F(PreviewCommand, BadOutputNameIsRefusedFirst) {
    for (const char* name : {"out", "out.jpg", "out.png.bak", ".png", "out.png "}) {
        SCOPED_TRACE(name);
        const ProgramRun r = run({"--preview-pet", work / "missing.quillbox", work / name});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "无法存储文件，因为输出文件名必须以 .png 结尾。\n");
    }
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
}

}  // namespace
}  // namespace quillbox
