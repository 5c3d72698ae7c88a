// The release feed: one small JSON document on the update server describing the newest
// build, its download and its validation.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "updater/https_get.h"

namespace quillbox {

struct MacRelease {
    std::string version;                   // two or three dot-separated numbers
    std::int64_t build = 0;                // releases are ordered by this alone
    std::string notes;                     // shown in the offer, as plain text
    std::optional<std::string> download;   // the archive's address, as written in the feed
    std::optional<std::string> signature;  // Base64 of the archive's Ed25519 signature
    std::optional<std::int64_t> bytes;     // exact archive size

    bool operator==(const MacRelease&) const = default;

    static constexpr std::size_t feedLimit = 16384;  // announced and streamed bytes
    static constexpr std::size_t notesLimit = 1200;  // grapheme clusters
    static constexpr std::chrono::milliseconds feedTimeout{12000};

    // "https://" + the update host + "/updates.json".
    static const std::string& feed();

    // Downloads the feed and returns what `parse` returns for it. Blocks; run it off the
    // main thread. Throws TransferError, UrlError or DecodingError.
    static std::optional<MacRelease> latest(std::int64_t installed, const std::string& from = feed(),
                                            const TransportOptions& options = {},
                                            const std::atomic<bool>* cancelled = nullptr);

    // Validates one feed body: the record when it is newer than `installed`, nothing when
    // it is not. Throws DecodingError or UrlError.
    static std::optional<MacRelease> parse(std::string_view body, std::int64_t installed);

    // Reads the six keys; the optional ones only when present and not null.
    static MacRelease decode(std::string_view body);
};

// Grapheme clusters, as the user counts characters. `text` must be valid UTF-8.
std::size_t graphemeCount(std::string_view text);

// Two or three groups of 1 to 6 ASCII digits separated by dots, and nothing else.
bool isVersionText(std::string_view text);

}  // namespace quillbox
