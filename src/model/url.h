// A location handed to the model by the shell or the command line: a local file path, or
// something else (a web address) that the model refuses to read. The shell converts its own
// URL type with one call; the model never touches the network.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace quillbox {

struct Url {
    bool isFile = false;          // a local file location
    std::filesystem::path path;   // the local path, or the path part of another kind of address

    static Url file(std::filesystem::path p) { return Url{true, std::move(p)}; }
    static Url remote(std::filesystem::path p) { return Url{false, std::move(p)}; }

    // The text after the last dot of the last path component, without the dot; empty when
    // there is none. A component that only starts with a dot (".quillbox") has no extension,
    // and trailing separators are ignored ("x.quillbox/" names x.quillbox).
    [[nodiscard]] std::string pathExtension() const;

    bool operator==(const Url&) const = default;
};

}  // namespace quillbox
