/*
 * Wraps libsodium's Base64 routines in calls that first make sure the library is initialised.
 */
#include "updater/base64.h"

#include <sodium.h>

#include <cstdlib>
#include <mutex>

namespace quillbox {

void initSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) std::abort();
    });
}

std::optional<std::vector<unsigned char>> decodeBase64(std::string_view text) {
    initSodium();
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::vector<unsigned char>{};
    // An upper bound, since padding counts here: "QQ==" reserves 3 bytes and decodes to 1.
    std::vector<unsigned char> bytes(text.size() / 4 * 3);
    size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium reports success even when it stops early at a foreign
    // character, so the end must be compared with the end of the text.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), /*ignore=*/nullptr, &length,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

std::string encodeBase64(std::span<const unsigned char> bytes) {
    initSodium();
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating NUL
    return text;
}

}  // namespace quillbox
