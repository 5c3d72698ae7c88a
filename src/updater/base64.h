// Strict Base64 (RFC 4648 standard alphabet, padding required, no whitespace).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox {

// The decoded bytes, or nothing when the text is not strict Base64. The empty text is
// valid and decodes to no bytes.
std::optional<std::vector<unsigned char>> decodeBase64(std::string_view text);

std::string encodeBase64(std::span<const unsigned char> bytes);

// Once per process before any other libsodium call; later calls do nothing.
void initSodium();

}  // namespace quillbox
