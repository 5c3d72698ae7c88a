/*
 * Checks how writeNewFile creates a file that must not exist yet, and how its refusals read. The
 * tests that touch the disk work in a ScratchFolder, and several compare the complete folder
 * listing afterwards, so a stray temporary file shows up as well as a wrong target. Failures come
 * back as PreviewError text through message(). Where one step has to fail, the test takes
 * FileCalls::system(), swaps a single call for a lambda and leaves the others real.
 */
#include "preview/new_file.h"

#include "preview/preview_error.h"
#include "preview/run_program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace quillbox {
namespace {

using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// Sorted because directory iteration has no fixed order. Names starting with a dot are listed too,
// so a hidden leftover would be noticed.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives an empty string when nothing is thrown, which can't match an expected message, so a
// missing refusal fails the comparison. Other exception types pass through and fail the test.
std::string message(const std::function<void()>& body) {
    try {
        body();
    } catch (const PreviewError& error) {
        return error.what();
    }
    return {};
}

TEST(NewFile, WritesExactlyTheBytesAndLeavesOnlyTheTarget) {
    ScratchFolder folder;
    // The length is given because the data holds a zero byte: built from the literal alone, the
    // string would stop after 8 of its 13 bytes.
    const std::string bytes("\x89PNG\r\n\x1a\n\0tail", 13);
    writeNewFile(folder / "out.png", bytes);
    EXPECT_EQ(readFile(folder / "out.png"), bytes);
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"out.png"});
}

TEST(NewFile, NewFileFollowsTheUmask) {
    ScratchFolder folder;
    // The umask belongs to the whole process, so it is put back before the ASSERT below can leave
    // the test. With 022, a file asked for with 0666 ends up as 0644.
    const mode_t old = ::umask(022);
    writeNewFile(folder / "a.png", "x");
    ::umask(old);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "a.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// Whatever stands at the target is left exactly as it was, and nothing is written through it.
TEST(NewFile, NeverReplacesWhatExists) {
    ScratchFolder folder;
    writeFile(folder / "file.png", "first");
    ASSERT_EQ(::symlink((folder / "target.png").c_str(), (folder / "dangling.png").c_str()), 0);
    ASSERT_EQ(::symlink((folder / "file.png").c_str(), (folder / "link.png").c_str()), 0);
    // Opening a FIFO for writing normally waits for a reader, so code that opened the target
    // itself could hang here.
    ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "dir.png");

    for (const char* name : {"file.png", "dangling.png", "link.png", "fifo.png", "dir.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(message([&] { writeNewFile(folder / name, "second"); }),
                  "无法存储文件“" + (folder / name) + "”，因为已有同名文件。");
    }
    EXPECT_EQ(readFile(folder / "file.png"), "first");
    // Writing through dangling.png would have created this file.
    EXPECT_FALSE(std::filesystem::exists(folder / "target.png"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "dir.png"));
    EXPECT_EQ(entries(folder.path()),
              (std::vector<std::string>{"dangling.png", "dir.png", "fifo.png", "file.png", "link.png"}));
}

TEST(NewFile, TargetsThatCannotBeCreated) {
    ScratchFolder folder;
    writeFile(folder / "plain", "x");
    struct Case { std::string path; std::string why; };
    const Case cases[] = {
        {folder / "missing/out.png", "目标文件夹不存在"},
        {folder / "plain/out.png", "路径中有一项不是文件夹"},
        {folder / "out.png/", "这是一个文件夹"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(message([&] { writeNewFile(c.path, "x"); }), "无法存储文件“" + c.path + "”，因为" + c.why + "。");
    }
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"plain"});
}

// A failure at any step after the temporary file exists (disk full halfway, a failed flush or
// close, a refused link) leaves the folder as it was.
TEST(NewFile, FailedWriteLeavesNothingBehind) {
    struct Case { const char* step; int error; const char* why; };
    const Case cases[] = {
        {"write", ENOSPC, "磁盘空间不足"},
        {"fsync", EIO, "读写设备出错"},
        {"close", EIO, "读写设备出错"},
        {"link", EROFS, "文件系统是只读的"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ScratchFolder folder;
        FileCalls calls = FileCalls::system();
        const std::string step = c.step;
        const int error = c.error;
        // Declared outside the lambda so the count lasts from one write call to the next.
        std::size_t written = 0;
        if (step == "write") {
            // Half the bytes go out, then the disk is full.
            calls.write = [&](int fd, const void* data, size_t size) -> ssize_t {
                // With 8 bytes to store, the first call writes 4 and reports a short write; the
                // call for the remaining 4 then fails.
                if (written >= 4) { errno = error; return -1; }
                const ssize_t n = ::write(fd, data, std::min<size_t>(size, 4));
                written += static_cast<std::size_t>(n);
                return n;
            };
        } else if (step == "fsync") {
            calls.fsync = [&](int) { errno = error; return -1; };
        } else if (step == "close") {
            // The descriptor is really closed first, so none leaks, and errno is set last because
            // the real close may change it.
            calls.close = [&](int fd) { ::close(fd); errno = error; return -1; };
        } else {
            calls.link = [&](const char*, const char*) { errno = error; return -1; };
        }
        const std::string out = folder / "out.png";
        EXPECT_EQ(message([&] { writeNewFile(out, "12345678", calls); }),
                  "无法存储文件“" + out + "”，因为" + c.why + "。");
        EXPECT_TRUE(entries(folder.path()).empty());
    }
}

TEST(NewFile, FallsBackToANoReplaceRenameWhereHardLinksAreRefused) {
    ScratchFolder folder;
    FileCalls calls = FileCalls::system();
    calls.link = [](const char*, const char*) { errno = EPERM; return -1; };
    writeNewFile(folder / "out.png", "bytes", calls);
    EXPECT_EQ(readFile(folder / "out.png"), "bytes");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"out.png"});

    // The fallback has to refuse an existing target by itself, as a plain rename would silently
    // replace it.
    EXPECT_EQ(message([&] { writeNewFile(folder / "out.png", "again", calls); }),
              "无法存储文件“" + (folder / "out.png") + "”，因为已有同名文件。");
    EXPECT_EQ(readFile(folder / "out.png"), "bytes");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"out.png"});
}

TEST(NewFile, MessagesStayOnOneLine) {
    EXPECT_EQ(writeFailure("a\nb.png", EEXIST), "无法存储文件“a?b.png”，因为已有同名文件。");
    // A number without a known reason is shown as the code itself, in place of the reason clause.
    EXPECT_EQ(writeFailure("x.png", 9999), "无法存储文件“x.png”（错误码 9999）。");
}

}  // namespace
}  // namespace quillbox
