// The byte-level pre-scan of a pet file: counts the members of every JSON object (one colon
// outside strings each) before anything is parsed, and rejects nesting deeper than five
// levels and a comma directly before a closing bracket or brace. The reader later compares
// the count with the members the parser kept, which exposes duplicate keys (the parser keeps
// only one) and objects in places the format never reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillbox {

inline constexpr int maxPetFileDepth = 5;

// The member count, or nothing when the nesting or a trailing comma fails.
[[nodiscard]] std::optional<std::size_t> countMembers(std::string_view bytes);

}  // namespace quillbox
