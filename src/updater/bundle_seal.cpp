/*
 * Checks that a bundle on disk holds exactly what its manifest lists, and that its program suits
 * the machine kind of the running one. verifySeal first walks the disk into a Tree, then matches
 * the manifest against it in both directions, and hashes a file only once its mode and size agree.
 * Bundle contents are opened relative to the root's descriptor. A mismatch ends in refuse, which
 * throws, so a normal return means that every check passed.
 */
#include "updater/bundle_seal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "updater/base64.h"
#include "updater/free_updater.h"
#include "updater/unique_fd.h"

namespace quillbox {

namespace {

[[noreturn]] void refuse() { throw FreeUpdater::Error(FreeUpdater::Failure::badApp); }

constexpr std::size_t sealLimit = 4 * 1024 * 1024;

struct Found {
    unsigned mode = 0;
    std::int64_t size = 0;
};

// Paths are relative to the bundle, without a leading slash, and must match the manifest's
// spelling exactly. The bundle directory itself has no entry.
struct Tree {
    std::set<std::string> dirs;
    std::map<std::string, Found> files;
};

void walk(int dirFd, const std::string& prefix, Tree& tree) {
    // closedir closes the descriptor its stream was made from, so the stream gets a duplicate and
    // dirFd stays usable for fstatat and openat. Both share one read position: a second walk over
    // the same dirFd would start at the end.
    UniqueFd own(dup(dirFd));
    if (own.get() < 0) refuse();
    DIR* dir = fdopendir(own.get());
    if (!dir) refuse();
    // The stream owns the descriptor from here on; keeping it in `own` as well would close it
    // twice.
    own.release();
    struct Closer {
        void operator()(DIR* d) const { closedir(d); }
    };
    std::unique_ptr<DIR, Closer> closer(dir);
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        struct stat st {};
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) refuse();
        if (S_ISDIR(st.st_mode)) {
            // The mask includes the set-user-ID, set-group-ID and sticky bits, so a directory with
            // mode 01755 is refused.
            if ((st.st_mode & 07777) != 0755) refuse();
            tree.dirs.insert(path);
            UniqueFd child(openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (child.get() < 0) refuse();
            walk(child.get(), path, tree);
        } else if (S_ISREG(st.st_mode)) {
            tree.files[path] = {static_cast<unsigned>(st.st_mode & 07777), static_cast<std::int64_t>(st.st_size)};
        } else {
            refuse();  // links, devices, FIFOs, sockets
        }
    }
}

std::string readAll(int dirFd, const std::string& path, std::size_t limit) {
    UniqueFd fd(openat(dirFd, path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) refuse();
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            refuse();
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > limit) refuse();
    }
    return bytes;
}

std::string hashFile(int dirFd, const std::string& path) {
    UniqueFd fd(openat(dirFd, path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) refuse();
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    unsigned char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            refuse();
        }
        if (n == 0) break;
        crypto_hash_sha256_update(&state, buffer, static_cast<unsigned long long>(n));
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&state, digest.data());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest.data(), digest.size());
    return hex;
}

// Class, byte order and machine of an ELF header.
std::array<unsigned char, 4> elfKind(const std::string& header) {
    // The machine field occupies bytes 18 and 19, hence the minimum of 20. The literal is split
    // because the E would otherwise be read as another digit of the hex escape.
    if (header.size() < 20 || header.compare(0, 4, "\x7f" "ELF") != 0) refuse();
    return {static_cast<unsigned char>(header[4]), static_cast<unsigned char>(header[5]),
            static_cast<unsigned char>(header[18]), static_cast<unsigned char>(header[19])};
}

std::string head(int dirFd, const std::string& path, std::size_t bytes, bool followLink = false) {
    // /proc/self/exe is itself a symbolic link, which O_NOFOLLOW would fail to open; paths inside
    // a bundle keep the flag.
    UniqueFd fd(openat(dirFd, path.c_str(), O_RDONLY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
    if (fd.get() < 0) refuse();
    std::string text(bytes, '\0');
    const ssize_t n = pread(fd.get(), text.data(), bytes, 0);
    if (n < 0) refuse();
    // A file shorter than asked for gives a shorter string, which elfKind then refuses.
    text.resize(static_cast<size_t>(n));
    return text;
}

const std::array<unsigned char, 4>& ownElfKind() {
    static const std::array<unsigned char, 4> kind = [] {
        return elfKind(head(AT_FDCWD, "/proc/self/exe", 20, /*followLink=*/true));
    }();
    return kind;
}

unsigned parseMode(const nlohmann::json& value) {
    if (!value.is_string()) refuse();
    const std::string text = value.get<std::string>();
    // Modes are strings of octal digits: "0755" becomes the number 493. No other spelling is
    // accepted, not even "755".
    if (text == "0644") return 0644;
    if (text == "0755") return 0755;
    refuse();
}

}  // namespace

std::string sha256Hex(std::string_view bytes) {
    initSodium();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest.data(), digest.size());
    return hex;
}

void verifySeal(const std::string& bundle, std::string_view executable) {
    initSodium();
    UniqueFd root(open(bundle.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.get() < 0) refuse();
    struct stat rootStat {};
    // The walk records only what lies below the root, so the root's own mode has to be checked
    // here.
    if (fstat(root.get(), &rootStat) != 0 || (rootStat.st_mode & 07777) != 0755) refuse();

    Tree tree;
    walk(root.get(), "", tree);
    const std::string seal(sealPath);
    auto sealEntry = tree.files.find(seal);
    if (sealEntry == tree.files.end() || sealEntry->second.mode != 0644) refuse();
    // The manifest cannot contain its own hash, so it leaves the tree before the comparison. Left
    // in, it would make the final count differ by one; a manifest that lists itself is refused as
    // naming an unknown file.
    tree.files.erase(sealEntry);

    const nlohmann::json manifest =
        nlohmann::json::parse(readAll(root.get(), seal, sealLimit), nullptr, /*allow_exceptions=*/false);
    if (!manifest.is_object() || !manifest.contains("dirs") || !manifest.contains("files")) refuse();
    const nlohmann::json& dirs = manifest["dirs"];
    const nlohmann::json& files = manifest["files"];
    if (!dirs.is_array() || !files.is_array()) refuse();

    std::set<std::string> listedDirs;
    for (const auto& d : dirs) {
        if (!d.is_string() || !listedDirs.insert(d.get<std::string>()).second) refuse();
    }
    // Equality of the sets catches a missing directory as well as an extra one, even if it is
    // empty.
    if (listedDirs != tree.dirs) refuse();

    std::set<std::string> listedFiles;
    for (const auto& f : files) {
        if (!f.is_object()) refuse();
        const auto path = f.find("path");
        const auto size = f.find("size");
        const auto hash = f.find("sha256");
        const auto mode = f.find("mode");
        if (path == f.end() || size == f.end() || hash == f.end() || mode == f.end()) refuse();
        // A size written as 12.0 is a floating-point number in JSON and is refused.
        if (!path->is_string() || !size->is_number_integer() || !hash->is_string()) refuse();
        const std::string name = path->get<std::string>();
        if (!listedFiles.insert(name).second) refuse();
        auto found = tree.files.find(name);
        if (found == tree.files.end()) refuse();
        if (found->second.mode != parseMode(*mode)) refuse();
        if (found->second.size != size->get<std::int64_t>()) refuse();
        // Both digests are compared as text and sodium_bin2hex writes lower case, so an upper-case
        // digest does not match.
        if (hashFile(root.get(), name) != hash->get<std::string>()) refuse();
    }
    // Every listed name is unique and was found on disk, so equal counts prove that no unlisted
    // file exists: 3 listed against 4 found is refused.
    if (listedFiles.size() != tree.files.size()) refuse();

    const std::string program = "Contents/bin/" + std::string(executable);
    auto found = tree.files.find(program);
    // The loop above also accepts 0644, but the program must be executable.
    if (found == tree.files.end() || found->second.mode != 0755) refuse();
    // A bundle whose hashes all match is still refused when its program is, say, for AArch64 and
    // this process runs as x86-64.
    if (elfKind(head(root.get(), program, 20)) != ownElfKind()) refuse();
}

}  // namespace quillbox
