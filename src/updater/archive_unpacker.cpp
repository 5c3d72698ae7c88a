#include "updater/archive_unpacker.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "model/posix_files.h"
#include "updater/free_updater.h"
#include "updater/unique_fd.h"

namespace quillbox {

namespace {

[[noreturn]] void refuse() { throw FreeUpdater::Error(FreeUpdater::Failure::badApp); }

std::vector<std::string_view> components(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = name.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? name.size() : slash;
        parts.push_back(name.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Opens (making it first when needed) the directory `name` inside `parent`. Our own
// unpacking makes no links, and O_NOFOLLOW refuses any that appeared from elsewhere.
UniqueFd openDirectory(int parent, std::string_view name) {
    const std::string component(name);
    if (mkdirat(parent, component.c_str(), 0700) != 0 && errno != EEXIST) refuse();
    UniqueFd fd(openat(parent, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) refuse();
    if (fchmod(fd.get(), 0755) != 0) refuse();
    return fd;
}

struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};

}  // namespace

bool isAcceptableEntryName(std::string_view name, std::string_view top) {
    if (name.empty() || name.front() == '/') return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c >= 0x7f || c == '\\') return false;
    }
    if (name.back() == '/') name.remove_suffix(1);  // a directory's one trailing slash
    const auto parts = components(name);
    if (parts.size() < 1 || parts.front() != top) return false;
    for (std::string_view part : parts) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

namespace {

std::unique_ptr<archive, ReaderDeleter> openReader(const std::string& archivePath) {
    std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
    if (!reader) refuse();
    // The seekable reader takes names, sizes and Unix modes from the central directory;
    // the streaming one would lose the modes, and with them the executable bit.
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), 65536) != ARCHIVE_OK) refuse();
    return reader;
}

// One entry as the archive declares it, after every check that needs no data.
struct Declared {
    std::vector<std::string_view> parts;  // path components, the bundle first
    bool directory = false;
    bool executable = false;
    std::int64_t size = -1;  // -1: not declared
};

Declared check(archive_entry* entry, std::string_view top) {
    const char* rawName = archive_entry_pathname(entry);
    if (!rawName) refuse();
    std::string_view name(rawName);
    if (!isAcceptableEntryName(name, top)) refuse();
    if (archive_entry_is_encrypted(entry)) refuse();
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry)) refuse();
    Declared declared;
    const auto type = archive_entry_filetype(entry);
    declared.directory = type == AE_IFDIR;
    if (!declared.directory && type != AE_IFREG) refuse();
    if (!declared.directory && name.back() == '/') refuse();
    if (name.back() == '/') name.remove_suffix(1);
    declared.parts = components(name);
    // The bundle itself must be a directory.
    if (!declared.directory && declared.parts.size() < 2) refuse();
    declared.executable = (archive_entry_perm(entry) & S_IXUSR) != 0;
    if (archive_entry_size_is_set(entry)) declared.size = archive_entry_size(entry);
    if (declared.size < -1) refuse();
    return declared;
}

}  // namespace

void unpackArchive(const std::string& archivePath, const std::string& target, std::string_view top,
                   const UnpackLimits& limits, const std::atomic<bool>* cancelled) {
    auto stop = [cancelled] {
        if (cancelled && cancelled->load()) throw std::system_error(ECANCELED, std::generic_category());
    };
    // First every entry's header, so that an archive refused for its names, kinds, count
    // or declared sizes leaves nothing at all on disk.
    {
        auto reader = openReader(archivePath);
        std::size_t entries = 0;
        std::int64_t total = 0;
        std::set<std::string, std::less<>> files;
        for (;;) {
            stop();
            archive_entry* entry = nullptr;
            const int status = archive_read_next_header(reader.get(), &entry);
            if (status == ARCHIVE_EOF) break;
            if (status != ARCHIVE_OK) refuse();
            if (++entries > limits.entries) refuse();
            const Declared declared = check(entry, top);
            if (declared.directory) continue;
            if (!files.insert(archive_entry_pathname(entry)).second) refuse();
            if (declared.size > limits.totalBytes - total) refuse();
            total += std::max<std::int64_t>(declared.size, 0);
        }
    }

    if (mkdir(target.c_str(), 0700) != 0) refuse();
    UniqueFd root(open(target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.get() < 0) refuse();
    auto reader = openReader(archivePath);
    std::size_t entries = 0;
    std::int64_t total = 0;
    std::vector<char> buffer(65536);
    for (;;) {
        stop();
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK) refuse();
        // The same checks again: the second reading must not be trusted to match the first.
        if (++entries > limits.entries) refuse();
        const Declared declared = check(entry, top);

        // Every directory on the way is opened below the last, never by a path.
        UniqueFd parent(dup(root.get()));
        if (parent.get() < 0) refuse();
        const auto& parts = declared.parts;
        const std::size_t directories = declared.directory ? parts.size() : parts.size() - 1;
        for (std::size_t i = 0; i < directories; ++i) parent = openDirectory(parent.get(), parts[i]);
        if (declared.directory) continue;

        if (declared.size > limits.totalBytes - total) refuse();
        const std::string fileName(parts.back());
        UniqueFd file(openat(parent.get(), fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0) refuse();  // a second entry of one name lands here too
        std::int64_t written = 0;
        for (;;) {
            const la_ssize_t n = archive_read_data(reader.get(), buffer.data(), buffer.size());
            if (n < 0) refuse();  // damaged data, a failed CRC, an unsupported method
            if (n == 0) break;
            written += n;
            total += n;
            // The data may not outgrow what its header declared.
            if (total > limits.totalBytes || (declared.size >= 0 && written > declared.size)) refuse();
            if (files::writeAll(file.get(), {buffer.data(), static_cast<std::size_t>(n)}) != 0) refuse();
        }
        if (declared.size >= 0 && written != declared.size) refuse();
        if (fchmod(file.get(), declared.executable ? 0755 : 0644) != 0) refuse();
    }
}

}  // namespace quillbox
