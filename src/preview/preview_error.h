// The error of a preview run that reaches the user: what() is one Chinese sentence (UTF-8),
// printed as it is by the command line.
#pragma once

#include <stdexcept>

namespace quillbox {

struct PreviewError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace quillbox
