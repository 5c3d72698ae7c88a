/*
 * Builds application bundles, archives and signed release records for the updater tests.
 * Bundle::release fills a bundle in memory, entries() lists its contents together with a freshly
 * computed seal, zipArchive turns that list into ZIP bytes, and package() signs those bytes and
 * describes them in a MacRelease. writeTo puts the same contents on disk without an archive. The
 * seal, size and signature are computed from the data at the moment of the call, so changes to a
 * bundle belong before entries() and changes to an archive before package(). The signing keys come
 * from fixed seeds and are the same in every run.
 */
#include "updater/release_builder.h"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>
#include <sys/stat.h>

#include <stdexcept>

#include "updater/base64.h"
#include "updater/bundle_seal.h"
#include "updater/temp_dir.h"
#include "updater/update_host.h"

namespace quillbox::testing {

namespace {

// Write callback for libarchive, with the output string as `user`. Returning the full size reports
// that everything was taken; zero or less would count as a failure.
la_ssize_t appendTo(archive*, void* user, const void* data, size_t size) {
    static_cast<std::string*>(user)->append(static_cast<const char*>(data), size);
    return static_cast<la_ssize_t>(size);
}

// Fills the whole seed with one byte, so equal fills always give the same key pair and different
// fills give different ones. The library has to be initialised before the pair is made.
SigningKey keyFromSeed(unsigned char fill) {
    initSodium();
    SigningKey key;
    std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
    seed.fill(fill);
    crypto_sign_seed_keypair(key.publicKey.data(), key.secretKey.data(), seed.data());
    key.publicText = encodeBase64(key.publicKey);
    return key;
}

// Rewrites the Unix mode (the high half of the external attributes) of the central
// directory record of `name`.
void setCentralMode(std::string& zip, const std::string& name, unsigned mode) {
    // ZIP stores numbers low byte first. The cast to unsigned char matters where char is signed: a
    // byte of 0x80 or more would otherwise spread its sign over the upper bits.
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(zip[at + 1])) << 8;
    };
    // Looks for the signature that opens each central directory record. A hit that is not the
    // wanted record fails the name test, and the search resumes just after its four signature
    // bytes.
    for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
        const std::size_t nameLength = u16(at + 28);
        // The fixed part of a record is 46 bytes long, with the name length at offset 28 and the
        // name right behind it. The lengths are compared too, because `compare` shortens its range
        // at the end of the string.
        if (zip.compare(at + 46, nameLength, name) != 0 || nameLength != name.size()) continue;
        // The external attributes start at offset 38, so their high half is at 40 and 41. A fifo
        // with mode 0644 is 0x11A4, written as 0xA4 and then 0x11.
        zip[at + 40] = static_cast<char>(mode & 0xff);
        zip[at + 41] = static_cast<char>((mode >> 8) & 0xff);
        return;
    }
    // Without this error a test would go on with an ordinary empty file in place of the special
    // kind it asked for.
    throw std::runtime_error("no central directory record for " + name);
}

}  // namespace

std::string zipArchive(const std::vector<ZipEntry>& entries, const std::string& passphrase) {
    std::string out;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    // libarchive accepts a passphrase only before the archive is opened, so this has to come
    // before archive_write_open.
    if (!passphrase.empty()) {
        if (archive_write_set_options(writer, "zip:encryption=zipcrypt") != ARCHIVE_OK ||
            archive_write_set_passphrase(writer, passphrase.c_str()) != ARCHIVE_OK) {
            throw std::runtime_error(archive_error_string(writer));
        }
    }
    archive_write_open(writer, &out, nullptr, appendTo, nullptr);
    const std::string zeros(1 << 20, '\0');
    std::vector<std::pair<std::string, unsigned>> retyped;  // names and their Unix modes
    for (const ZipEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_perm(entry, e.mode);
        // A fixed time keeps the archive from depending on when the tests run.
        archive_entry_set_mtime(entry, 1700000000, 0);
        std::int64_t size = 0;
        switch (e.kind) {
        case ZipEntry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The header is written before the data, so the size must already include the zeros
            // that follow the given bytes.
            size = static_cast<std::int64_t>(e.bytes.size()) + e.zeros;
            break;
        case ZipEntry::Kind::directory: archive_entry_set_filetype(entry, AE_IFDIR); break;
        case ZipEntry::Kind::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.target.c_str());
            break;
        case ZipEntry::Kind::hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.target.c_str());
            break;
        case ZipEntry::Kind::fifo:
        case ZipEntry::Kind::device:
            // The writer refuses these kinds; they are written as empty files and given
            // their kind in the central directory afterwards, as a hand-made archive could.
            archive_entry_set_filetype(entry, AE_IFREG);
            // Joins the file type bits to the permission bits. The change waits in this list
            // because the central directory does not exist until the writer is closed.
            retyped.emplace_back(e.name, (e.kind == ZipEntry::Kind::fifo ? S_IFIFO : S_IFCHR) | e.mode);
            break;
        }
        archive_entry_set_size(entry, size);
        // libarchive's codes grow more negative with severity, so warnings pass and only real
        // failures throw.
        if (archive_write_header(writer, entry) < ARCHIVE_WARN) {
            // Copied first, because the message belongs to the writer that is freed below.
            const std::string error = archive_error_string(writer);
            archive_entry_free(entry);
            archive_write_free(writer);
            throw std::runtime_error("cannot write " + e.name + ": " + error);
        }
        if (size > 0) {
            archive_write_data(writer, e.bytes.data(), e.bytes.size());
            // The zeros go out in blocks of at most one mebibyte, so a huge entry never has to be
            // held in memory. For 2.5 MiB the writes are 1 MiB, 1 MiB and 512 KiB.
            for (std::int64_t left = e.zeros; left > 0;) {
                const auto n = std::min<std::int64_t>(left, static_cast<std::int64_t>(zeros.size()));
                archive_write_data(writer, zeros.data(), static_cast<size_t>(n));
                left -= n;
            }
        }
        archive_entry_free(entry);
    }
    // Closing writes the central directory into `out`, so it must happen before the modes are
    // patched.
    archive_write_close(writer);
    archive_write_free(writer);
    for (const auto& [name, mode] : retyped) setCentralMode(out, name, mode);
    return out;
}

// Made on the first call and kept for the rest of the program, so callers may hold the reference.
const SigningKey& releaseKey() {
    static const SigningKey key = keyFromSeed(7);
    return key;
}

// The different seed gives a pair whose signatures do not verify under releaseKey.
const SigningKey& otherKey() {
    static const SigningKey key = keyFromSeed(9);
    return key;
}

// Signs the whole archive with a detached Ed25519 signature, which is deterministic: the same
// bytes and key always give the same text.
std::string signature(const std::string& archive, const SigningKey& key) {
    std::array<unsigned char, crypto_sign_BYTES> sig{};
    crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(archive.data()), archive.size(),
                         key.secretKey.data());
    return encodeBase64(sig);
}

// The build number is stored as text here, unlike the integer in the feed. Info.json is not put
// into `files`; it is written from `info` whenever the bundle is listed, sealed or saved.
Bundle Bundle::release(const std::string& version, std::int64_t build, const std::string& program,
                       const std::string& keyText) {
    Bundle bundle;
    bundle.info = {{"CFBundleIdentifier", "local.quillbox"},    {"CFBundleExecutable", "QUILLBOX"},
                   {"QuillBoxChannel", "free"},                 {"QuillBoxUpdateKey", keyText},
                   {"CFBundleVersion", std::to_string(build)}, {"CFBundleShortVersionString", version}};
    bundle.files["Contents/bin/QUILLBOX"] = {program, 0755};
    bundle.files["Contents/Resources/behaviour"] = {"exit\n", 0644};
    return bundle;
}

// Collects every parent folder of every file: "Contents/bin/QUILLBOX" gives "Contents" and
// "Contents/bin". The set removes duplicates and sorts a parent ahead of its children. "Contents"
// is there even without files, since Info.json and the seal live in it.
std::set<std::string> Bundle::dirs() const {
    std::set<std::string> dirs = {"Contents"};
    for (const auto& [path, file] : files) {
        for (auto slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            dirs.insert(path.substr(0, slash));
        }
    }
    return dirs;
}

std::string Bundle::seal() const {
    nlohmann::json manifest;
    manifest["dirs"] = dirs();
    manifest["files"] = nlohmann::json::array();
    // Works on a copy so that Info.json can be listed without becoming part of `files`. The seal
    // does not list itself, as it cannot contain its own hash.
    std::map<std::string, File> all = files;
    all["Contents/Info.json"] = {info.dump(), 0644};
    for (const auto& [path, file] : all) {
        // The manifest knows two modes: anything other than 0755 is recorded as "0644".
        manifest["files"].push_back({{"path", path},
                                     {"mode", file.mode == 0755 ? "0755" : "0644"},
                                     {"size", file.bytes.size()},
                                     {"sha256", sha256Hex(file.bytes)}});
    }
    return manifest.dump();
}

// Folders come before the files inside them, and their names end in a slash. The seal describes
// the bundle as it is now, so a test that alters the returned list gets an archive that disagrees
// with its seal.
std::vector<ZipEntry> Bundle::entries() const {
    std::vector<ZipEntry> entries;
    entries.push_back({.name = "QUILLBOX.app/", .mode = 0755, .kind = ZipEntry::Kind::directory});
    for (const std::string& dir : dirs()) {
        entries.push_back({.name = "QUILLBOX.app/" + dir + "/", .mode = 0755, .kind = ZipEntry::Kind::directory});
    }
    entries.push_back({.name = "QUILLBOX.app/Contents/Info.json", .bytes = info.dump()});
    for (const auto& [path, file] : files) {
        entries.push_back({.name = "QUILLBOX.app/" + path, .bytes = file.bytes, .mode = file.mode});
    }
    entries.push_back({.name = "QUILLBOX.app/Contents/Seal.json", .bytes = seal()});
    return entries;
}

// `path` is the application folder itself, so the "QUILLBOX.app/" prefix of the archive names is
// not added.
void Bundle::writeTo(const std::string& path) const {
    writeFile(path + "/Contents/Info.json", info.dump());
    for (const auto& [name, file] : files) writeFile(path + "/" + name, file.bytes, file.mode);
    writeFile(path + "/Contents/Seal.json", seal());
}

// The version and build are taken as given and not read from the archive, so a test can announce
// something other than what the bundle holds.
Package package(const std::string& archive, const std::string& version, std::int64_t build,
                const SigningKey& key) {
    Package p;
    p.archive = archive;
    p.release = MacRelease{version,
                           build,
                           "notes",
                           "https://" + updateHost() + "/downloads/QUILLBOX-" + version + ".zip",
                           signature(archive, key),
                           static_cast<std::int64_t>(archive.size())};
    return p;
}

// Reads the program once, on the first call, from the path that the build supplies as a macro.
const std::string& fakeBuildProgram() {
    static const std::string program = readFile(QUILLBOX_FAKE_BUILD);
    return program;
}

}  // namespace quillbox::testing
