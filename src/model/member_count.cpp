/*
 * Walks the bytes once with a few flags and a depth counter, stepping over string contents so that
 * colons, commas and brackets inside them have no effect.
 */
#include "model/member_count.h"

namespace quillbox {

std::optional<std::size_t> countMembers(std::string_view bytes) {
    std::size_t count = 0;
    int depth = 0;
    bool inString = false, escaped = false, afterComma = false;
    for (const char byte : bytes) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (byte == '\\') {
                // An escape covers one byte, so a backslash before a quote keeps the string open.
                escaped = true;
            } else if (byte == '"') {
                inString = false;
            }
            continue;
        }
        switch (byte) {
        case '\t':
        case '\n':
        case '\r':
        case ' ':
            // White space leaves afterComma as it was, so a comma, a space and a bracket fail like
            // a comma and a bracket.
            break;
        case '"':
            inString = true;
            afterComma = false;
            break;
        case ':':
            ++count;
            afterComma = false;
            break;
        case '[':
        case '{':
            if (++depth > maxPetFileDepth) return std::nullopt;
            afterComma = false;
            break;
        case ']':
        case '}':
            if (afterComma) return std::nullopt;
            --depth;
            afterComma = false;
            break;
        default:
            afterComma = byte == ',';
            break;
        }
    }
    return count;
}

}  // namespace quillbox
