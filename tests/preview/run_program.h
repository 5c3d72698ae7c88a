// Runs a program as a child process and collects what it writes, for tests of the
// executable itself.
#pragma once

#include <string>
#include <vector>

namespace quillbox::testing {

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// args[0] is the program. The child gets a clean environment: no display, no Qt platform,
// HOME set to home (so a test can check that nothing was created there).
ProgramRun runProgram(const std::vector<std::string>& args, const std::string& home);

// A fresh, empty directory for one test, removed by the destructor.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace quillbox::testing
