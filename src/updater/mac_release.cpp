/*
 * Fetches the release feed and decides whether it describes a newer build. latest collects the
 * body under a size limit and hands it to parse, which has decode read the fields, then tests
 * their values and compares the builds. A wrong JSON shape is thrown as DecodingError and an
 * unacceptable value as UrlError, so an empty result means only that the feed is valid and not
 * newer.
 */
#include "updater/mac_release.h"

#include <utf8proc.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "updater/update_errors.h"
#include "updater/update_host.h"

namespace quillbox {

namespace {

using nlohmann::json;

// The JSON library keeps non-negative integers as unsigned and reports them as integers too, so
// the two cases are split. 9223372036854775807 is accepted, one more is refused instead of
// wrapping to a negative number, and 42.0 is refused as a float.
std::int64_t readInteger(const json& value, const char* key) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    throw DecodingError(std::string("\"") + key + "\" is not a 64-bit integer");
}

std::string readString(const json& value, const char* key) {
    if (!value.is_string()) throw DecodingError(std::string("\"") + key + "\" is not a string");
    return value.get<std::string>();
}

// A null value counts as absent. The pointer leads into the object and is valid only while that
// object lives unchanged.
const json* member(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

const json& required(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) throw DecodingError(std::string("\"") + key + "\" is missing");
    return *value;
}

// What the decoder takes as an address at all; whether it is an acceptable one is
// decided afterwards, by the host tests.
bool looksLikeUrl(std::string_view text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        // Unsigned bytes make the upper bound work for non-ASCII text; what passes is 0x21 to
        // 0x7e, so no spaces or control characters.
        if (c <= 0x20 || c >= 0x7f) return false;
    }
    return true;
}

// The scheme as written, then the authority (up to the first '/', '?' or '#'): no user,
// no password, no port, and exactly the update host.
bool isUpdateServerAddress(std::string_view text) {
    const auto separator = text.find("://");
    if (separator == std::string_view::npos || text.substr(0, separator) != "https") return false;
    const std::string_view rest = text.substr(separator + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find_first_of("@:") != std::string_view::npos) return false;
    return authority == updateHost();
}

}  // namespace

const std::string& MacRelease::feed() {
    static const std::string address = "https://" + updateHost() + "/updates.json";
    return address;
}

std::size_t graphemeCount(std::string_view text) {
    std::size_t count = 0;
    utf8proc_int32_t previous = -1;
    // Carries context between calls, since some clusters, such as flags and joined emoji, cannot
    // be judged from two neighbouring code points alone.
    utf8proc_int32_t state = 0;
    auto* at = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t codepoint = 0;
        const utf8proc_ssize_t used = utf8proc_iterate(at, left, &codepoint);
        if (used <= 0) {  // not UTF-8: count the byte, move on
            ++count;
            // Forgetting the previous code point makes the next valid one start a new cluster.
            previous = -1;
            ++at;
            --left;
            continue;
        }
        // The letter e followed by U+0301 has no break between them and counts once.
        if (previous < 0 || utf8proc_grapheme_break_stateful(previous, codepoint, &state)) ++count;
        previous = codepoint;
        at += used;
        left -= used;
    }
    return count;
}

bool isVersionText(std::string_view text) {
    int groups = 0;
    std::size_t digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > 6) return false;
        } else if (c == '.') {
            if (digits == 0) return false;
            // A dot closes the group before it, and the last group is closed after the loop.
            // "1.4.2" reaches 2 here and 3 at the end; "1..2" and "1." fail for an empty group,
            // and "7" fails with one group.
            ++groups;
            digits = 0;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    ++groups;
    return groups == 2 || groups == 3;
}

MacRelease MacRelease::decode(std::string_view body) {
    // With exceptions off, malformed text yields a discarded value, which is turned into the
    // DecodingError callers expect.
    const json object = json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (object.is_discarded()) throw DecodingError("the feed is not JSON");
    if (!object.is_object()) throw DecodingError("the feed is not a JSON object");
    MacRelease release;
    release.version = readString(required(object, "version"), "version");
    release.build = readInteger(required(object, "build"), "build");
    release.notes = readString(required(object, "notes"), "notes");
    if (const json* value = member(object, "download")) {
        std::string text = readString(*value, "download");
        if (!looksLikeUrl(text)) throw DecodingError("\"download\" is not a URL");
        release.download = std::move(text);
    }
    if (const json* value = member(object, "signature")) release.signature = readString(*value, "signature");
    if (const json* value = member(object, "bytes")) release.bytes = readInteger(*value, "bytes");
    return release;
}

std::optional<MacRelease> MacRelease::parse(std::string_view body, std::int64_t installed) {
    MacRelease release = decode(body);
    if (release.build <= 0 || installed <= 0 || graphemeCount(release.notes) > notesLimit ||
        !isVersionText(release.version)) {
        throw UrlError(UrlErrorCode::cannotParseResponse);
    }
    // Only scheme and host are tested here; FreeUpdater::downloadURL later demands the exact path.
    // A release without a download passes this point.
    if (release.download && !isUpdateServerAddress(*release.download)) throw UrlError(UrlErrorCode::badURL);
    if (installed < release.build) return release;
    return std::nullopt;
}

std::optional<MacRelease> MacRelease::latest(std::int64_t installed, const std::string& from,
                                             const TransportOptions& options,
                                             const std::atomic<bool>* cancelled) {
    std::string body;
    HttpsRequest request;
    request.url = from;
    request.timeout = feedTimeout;
    request.cancelled = cancelled;
    request.checkHead = [](const HttpHead& head) {
        // The limit is cast to signed so that -1, no announced length, passes; an unsigned
        // comparison would turn it into a huge number and refuse it.
        if (head.status != 200 || head.announcedLength > static_cast<std::int64_t>(feedLimit)) {
            throw UrlError(UrlErrorCode::badServerResponse);
        }
    };
    request.body = [&body](std::span<const char> piece) {
        // The body never exceeds the limit, so the subtraction cannot wrap. With 16000 bytes held,
        // 384 more fit and a piece of 385 is refused.
        if (piece.size() > feedLimit - body.size()) throw UrlError(UrlErrorCode::dataLengthExceedsMaximum);
        body.append(piece.data(), piece.size());
    };
    httpsGet(request, options);
    return parse(body, installed);
}

}  // namespace quillbox
