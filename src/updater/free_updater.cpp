/*
 * Takes a release record through its checks to an unpacked bundle and can swap two paths.
 * downloadURL tests the record, fetch gathers the archive in memory, and verify tests its size and
 * signature. stage repeats the record and signature checks itself, so it does not depend on the
 * caller having run them, and only then writes to disk. The functions share no state; everything
 * passes through arguments and results. A refusal is thrown as FreeUpdater::Error, while failed
 * file writes surface as std::system_error.
 */
#include "updater/free_updater.h"

#include <fcntl.h>
#include <sodium.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "model/posix_files.h"
#include "updater/archive_unpacker.h"
#include "updater/base64.h"
#include "updater/bundle.h"
#include "updater/bundle_seal.h"
#include "updater/update_host.h"

namespace quillbox {

namespace {

[[noreturn]] void fail(FreeUpdater::Failure failure) { throw FreeUpdater::Error(failure); }

[[noreturn]] void systemError(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// O_EXCL makes the open fail if anything already has this name, a symbolic link included, so
// nothing existing is overwritten or written through. Mode 0600 keeps the file to its owner.
void writeNew(const std::string& path, std::span<const unsigned char> bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) systemError(path);
    if (const int error = files::writeAll(fd, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
        close(fd);
        throw std::system_error(error, std::generic_category(), path);
    }
    if (fsync(fd) != 0) {
        // errno is copied first because close may overwrite it.
        const int error = errno;
        close(fd);
        throw std::system_error(error, std::generic_category(), path);
    }
    close(fd);
}

// realpath allocates the result with malloc when given no buffer, hence free as the deleter. A
// path that cannot be resolved gives an empty string, which callers must test for.
std::string resolved(const std::string& path) {
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    return real ? std::string(real.get()) : std::string();
}

}  // namespace

const char* FreeUpdater::Error::name(Failure f) {
    switch (f) {
    case Failure::badRelease: return "badRelease";
    case Failure::badSignature: return "badSignature";
    case Failure::badApp: return "badApp";
    case Failure::needsMove: return "needsMove";
    case Failure::relaunch: return "relaunch";
    case Failure::restore: return "restore";
    }
    return "failure";
}

std::string FreeUpdater::downloadURL(const MacRelease& release, std::int64_t installed) {
    // With build 41 installed, build 42 passes; 41 and 40 are refused, and so is an installed
    // build of 0.
    if (!(installed > 0 && installed < release.build)) fail(Failure::badRelease);
    if (!release.download) fail(Failure::badRelease);
    // The whole address is compared, so a query, another folder or a different spelling of the
    // version is refused. Version 1.4.2 must end in "/downloads/QUILLBOX-1.4.2.zip".
    if (*release.download != "https://" + updateHost() + "/downloads/QUILLBOX-" + release.version + ".zip") {
        fail(Failure::badRelease);
    }
    if (!release.bytes || *release.bytes < 1 || *release.bytes > maxSize) fail(Failure::badRelease);
    if (!release.signature) fail(Failure::badRelease);
    const auto signature = decodeBase64(*release.signature);
    // Only the length of the signature is tested here, before any download; whether it matches the
    // archive is for verify to decide.
    if (!signature || signature->size() != crypto_sign_BYTES) fail(Failure::badRelease);
    return *release.download;
}

std::vector<unsigned char> FreeUpdater::fetch(const std::string& url, std::int64_t bytes,
                                              const TransportOptions& options, const std::atomic<bool>* cancelled) {
    std::vector<unsigned char> archive;
    HttpsRequest request;
    request.url = url;
    request.timeout = downloadTimeout;
    request.cancelled = cancelled;
    request.checkHead = [&](const HttpHead& head) {
        if (head.status != 200) fail(Failure::badRelease);
        if (head.url != url) fail(Failure::badRelease);
        // Tested before the reserve and before the first body piece, because both this cast and
        // the one in the body callback need a positive, bounded count.
        if (bytes < 1 || bytes > maxSize) fail(Failure::badRelease);
        // A negative length means none was announced; the byte counts below then decide alone.
        if (head.announcedLength >= 0 && head.announcedLength != bytes) fail(Failure::badRelease);
        archive.reserve(static_cast<std::size_t>(bytes));
    };
    request.body = [&](std::span<const char> piece) {
        // Comparing with the room left cannot wrap, since the archive never grows past the
        // expected size. With 100 expected and 90 held, a piece of 11 is refused before it is
        // copied.
        if (piece.size() > static_cast<std::size_t>(bytes) - archive.size()) fail(Failure::badRelease);
        archive.insert(archive.end(), piece.begin(), piece.end());
    };
    httpsGet(request, options);
    // The body callback stops only an excess; a body that ends early is caught here.
    if (archive.size() != static_cast<std::size_t>(bytes)) fail(Failure::badRelease);
    return archive;
}

void FreeUpdater::verify(std::span<const unsigned char> archive, const MacRelease& release,
                         std::string_view publicKey) {
    initSodium();
    if (archive.empty() || archive.size() > static_cast<std::size_t>(maxSize)) fail(Failure::badSignature);
    if (!release.bytes || *release.bytes != static_cast<std::int64_t>(archive.size())) fail(Failure::badSignature);
    const auto key = decodeBase64(publicKey);
    if (!key) fail(Failure::badSignature);
    const auto signature = decodeBase64(release.signature.value_or(""));
    if (!signature) fail(Failure::badSignature);
    if (key->size() != crypto_sign_PUBLICKEYBYTES) fail(Failure::badSignature);
    // The library call takes bare pointers for signature and key and reads fixed lengths from
    // them, so both sizes must be tested before it runs.
    if (signature->size() != crypto_sign_BYTES ||
        crypto_sign_verify_detached(signature->data(), archive.data(), archive.size(), key->data()) != 0) {
        fail(Failure::badSignature);
    }
}

std::string FreeUpdater::stage(std::span<const unsigned char> archive, const MacRelease& release,
                               std::int64_t installed, std::string_view publicKey, const std::string& workDir,
                               const std::atomic<bool>* cancelled) {
    // Called for its checks alone; the address it returns is not needed.
    downloadURL(release, installed);
    verify(archive, release, publicKey);
    // Nothing is written before this point.
    const std::string archivePath = workDir + "/download.zip";
    const std::string unpacked = workDir + "/unpacked";
    writeNew(archivePath, archive);
    unpackArchive(archivePath, unpacked, bundleName, UnpackLimits{}, cancelled);

    const std::string bundle = unpacked + "/" + std::string(bundleName);
    const nlohmann::json info = readBundleInfo(bundle);
    if (!info.is_object()) fail(Failure::badApp);
    // The signature covers the archive but not the release record, so these values tie the two
    // together: an older, correctly signed archive offered under a new build number fails here.
    // Build 42 must appear as the text "42". The key must equal the one just used for
    // verification.
    const std::pair<const char*, std::string> expected[] = {
        {"CFBundleIdentifier", "local.quillbox"},
        {"CFBundleExecutable", "QUILLBOX"},
        {"QuillBoxChannel", "free"},
        {"QuillBoxUpdateKey", std::string(publicKey)},
        {"CFBundleVersion", std::to_string(release.build)},
        {"CFBundleShortVersionString", release.version},
    };
    for (const auto& [key, value] : expected) {
        if (stringMember(info, key) != value) fail(Failure::badApp);
    }
    // Both paths are resolved, so a symbolic link higher up in workDir changes them alike and does
    // no harm. A bundle that is itself a link resolves elsewhere and is refused.
    const std::string real = resolved(bundle);
    const std::string realParent = resolved(unpacked);
    if (real.empty() || realParent.empty() || real != realParent + "/" + std::string(bundleName)) {
        fail(Failure::badApp);
    }
    verifySeal(bundle, "QUILLBOX");
    return bundle;
}

void FreeUpdater::exchange(const std::string& a, const std::string& b) {
    // RENAME_EXCHANGE needs both paths to exist and leaves neither name missing at any moment.
    // Whatever the errno, the caller sees needsMove.
    if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) fail(Failure::needsMove);
}

}  // namespace quillbox
