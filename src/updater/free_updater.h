// The self-update: the checks that turn a release record into a verified, unpacked bundle
// ready to be swapped in, and the swap itself. The offer and installation that drive these
// steps are in update_installer.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "updater/https_get.h"
#include "updater/mac_release.h"

namespace quillbox {

struct FreeUpdater {
    FreeUpdater() = delete;

    // The largest archive accepted anywhere in the update (32 MiB).
    static constexpr std::int64_t maxSize = 33554432;
    static constexpr std::chrono::milliseconds downloadTimeout{90000};

    enum class Failure { badRelease, badSignature, badApp, needsMove, relaunch, restore };

    struct Error : std::runtime_error {
        explicit Error(Failure f) : std::runtime_error(name(f)), failure(f) {}
        Failure failure;
        static const char* name(Failure f);
    };

    // The release's archive address, after checking that the release can be offered:
    // 0 < installed < build; "download" is exactly "https://HOST/downloads/QUILLBOX-" +
    // version + ".zip"; "bytes" in 1...maxSize; "signature" strict Base64 of 64 bytes.
    // Throws badRelease.
    static std::string downloadURL(const MacRelease& release, std::int64_t installed);

    // Downloads exactly `bytes` bytes from `url`: status 200 from that very address, any
    // announced length equal to `bytes`, not one byte more or less. Blocks; run it off the
    // main thread. Throws badRelease or TransferError.
    static std::vector<unsigned char> fetch(const std::string& url, std::int64_t bytes,
                                            const TransportOptions& options = {},
                                            const std::atomic<bool>* cancelled = nullptr);

    // The archive's size and Ed25519 signature against the release and the Base64 public
    // key text. Throws badSignature.
    static void verify(std::span<const unsigned char> archive, const MacRelease& release,
                       std::string_view publicKey);

    // Checks the release and the signature again, writes "download.zip" into `workDir`
    // (never over an existing file), unpacks it safely into "unpacked", and checks the new
    // bundle's identity, location and seal. Returns "<workDir>/unpacked/QUILLBOX.app".
    // Blocks; run it off the main thread. Throws badRelease, badSignature, badApp, or
    // std::system_error / std::invalid_argument for files that cannot be written or read.
    static std::string stage(std::span<const unsigned char> archive, const MacRelease& release,
                             std::int64_t installed, std::string_view publicKey, const std::string& workDir,
                             const std::atomic<bool>* cancelled = nullptr);

    // Swaps two directory entries in one atomic step. Throws needsMove when the system
    // refuses (another file system, no support for the exchange, a missing path).
    static void exchange(const std::string& a, const std::string& b);
};

}  // namespace quillbox
