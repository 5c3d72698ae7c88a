// A fresh directory under the system's temporary directory, removed with everything in
// it when the value goes away.
#pragma once

#include <string>
#include <vector>

namespace quillbox::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::string& path() const { return m_path; }
    [[nodiscard]] std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Small file helpers for the tests.
void writeFile(const std::string& path, const std::string& bytes, unsigned mode = 0644);
std::string readFile(const std::string& path);
bool exists(const std::string& path);  // without following a final link
// Every entry below `dir`, relative and sorted ("a", "a/b", ...); empty when it is missing.
std::vector<std::string> listTree(const std::string& dir);

}  // namespace quillbox::testing
