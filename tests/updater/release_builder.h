// Builds update archives for the tests the way a release is packed: a bundle tree with its
// Info.json and Seal.json, zipped with Unix modes, signed with Ed25519, and the feed record
// that describes it. It also writes the hostile entries a signed archive could carry.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "updater/mac_release.h"

namespace quillbox::testing {

struct ZipEntry {
    enum class Kind { file, directory, symlink, hardlink, fifo, device };
    std::string name;
    std::string bytes;
    unsigned mode = 0644;
    Kind kind = Kind::file;
    std::string target;        // of a link
    std::int64_t zeros = 0;    // appended zero bytes, streamed (for a large entry)
};

// A ZIP archive of the entries; with a passphrase, every entry is encrypted.
std::string zipArchive(const std::vector<ZipEntry>& entries, const std::string& passphrase = "");

struct SigningKey {
    std::array<unsigned char, 32> publicKey{};
    std::array<unsigned char, 64> secretKey{};
    std::string publicText;  // Base64 of the public key, as Info.json carries it
};
const SigningKey& releaseKey();  // fixed seed: the fixtures are the same every run
const SigningKey& otherKey();
std::string signature(const std::string& archive, const SigningKey& key = releaseKey());

// One bundle: files by path relative to the bundle directory, and its Info.
struct Bundle {
    struct File {
        std::string bytes;
        unsigned mode = 0644;
    };
    std::map<std::string, File> files;
    nlohmann::json info;

    // A bundle that a release of `version` and `build` would carry, with `program` as
    // Contents/bin/QUILLBOX.
    static Bundle release(const std::string& version, std::int64_t build, const std::string& program,
                          const std::string& keyText = releaseKey().publicText);

    // The directories its files need, and the manifest of everything.
    [[nodiscard]] std::set<std::string> dirs() const;
    [[nodiscard]] std::string seal() const;
    // Entries under "QUILLBOX.app/", Info.json and Seal.json included.
    [[nodiscard]] std::vector<ZipEntry> entries() const;
    // The bundle as installed: `path` is the bundle directory.
    void writeTo(const std::string& path) const;
};

// An archive and the feed record that describes it exactly.
struct Package {
    std::string archive;
    MacRelease release;
    [[nodiscard]] std::vector<unsigned char> bytes() const { return {archive.begin(), archive.end()}; }
};
Package package(const std::string& archive, const std::string& version, std::int64_t build,
                const SigningKey& key = releaseKey());

// The stand-in for a new build: an ELF program for this machine. It reads
// Contents/Resources/behaviour beside itself: "exit" exits with status 1; "live MARKER"
// writes its pid and path to MARKER and stays alive for 30 s.
const std::string& fakeBuildProgram();

}  // namespace quillbox::testing
