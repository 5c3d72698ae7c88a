// Runs a program to its end for a test, with the given environment, and gives back its exit
// status and what it wrote.
#pragma once

#include <string>
#include <vector>

namespace quillbox::test {

struct CommandResult {
    int status = -1;  // the exit status, 128 + the signal that ended it, or -1 when it did not start
    std::string output;  // standard output, and standard error unless kept apart
    std::string errors;  // standard error when kept apart
};

// argv[0] is looked up in PATH. An empty `env` passes the test's own environment on.
CommandResult runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                         bool separateErrors = false);

}  // namespace quillbox::test
