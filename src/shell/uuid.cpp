/*
 * Converts between the 16 bytes of an identifier and its 36-character text, and draws new
 * identifiers from getrandom. Parsing and writing share one byte order, the first digit pair being
 * byte 0, so text that parses comes back unchanged but for its letter case.
 */
#include "shell/uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace quillbox {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool hyphenAt(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Uuid id;
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (hyphenAt(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const int d = hexDigit(text[i]);
        if (d < 0) return std::nullopt;
        // The even nibble is the high half: "A7" puts in 0xA0, then 0x07. The length and the four
        // hyphens leave exactly 32 digits, so the index stays below 16.
        id.bytes[nibble / 2] = static_cast<std::uint8_t>(id.bytes[nibble / 2] | (nibble % 2 == 0 ? d << 4 : d));
        ++nibble;
    }
    return id;
}

Uuid Uuid::random() {
    Uuid id;
    std::size_t filled = 0;
    while (filled < id.bytes.size()) {
        const ssize_t n = ::getrandom(id.bytes.data() + filled, id.bytes.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // No random source at all: no identifier can be promised unique.
            std::abort();
        }
        // getrandom may deliver fewer bytes than asked for; the loop then requests the rest.
        filled += static_cast<std::size_t>(n);
    }
    // Version and variant bits replace random ones: 0xFF becomes 0x4F here and 0xBF in byte 8.
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
    return id;
}

std::string Uuid::string() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace quillbox
