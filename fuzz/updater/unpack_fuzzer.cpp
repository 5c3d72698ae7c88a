// Fuzzes the archive unpacker: any input is unpacked below the target or refused with
// badApp, and the directory around the target never changes.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "updater/archive_unpacker.h"
#include "updater/free_updater.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string pattern = (fs::temp_directory_path() / "quillbox-unpack-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards and must
    // be a writable buffer.
    if (!mkdtemp(pattern.data())) std::abort();
    const fs::path root = pattern;
    {
        // The stream is a temporary that closes at the end of this statement, so the whole archive
        // is on disk before the unpacker opens it.
        std::ofstream(root / "download.zip", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
    }
    try {
        quillbox::unpackArchive((root / "download.zip").string(), (root / "unpacked").string(), "QUILLBOX.app");
    } catch (const quillbox::FreeUpdater::Error& e) {
        if (e.failure != quillbox::FreeUpdater::Failure::badApp) std::abort();
    }
    // Only the direct children of root are listed. An archive entry that climbs one level out of
    // "unpacked" lands here as a third name, while whatever lies inside the target is not looked
    // at.
    for (const auto& entry : fs::directory_iterator(root)) {
        const auto name = entry.path().filename();
        if (name != "download.zip" && name != "unpacked") {
            std::fprintf(stderr, "written outside the target: %s\n", entry.path().c_str());
            std::abort();
        }
    }
    // Reached only when the checks hold; an abort leaves the folder behind with its archive.
    fs::remove_all(root);
    return 0;
}
