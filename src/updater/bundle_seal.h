// The seal of a bundle: Contents/Seal.json lists every directory and file of the bundle
// (itself excepted) with its mode, size and SHA-256, and the bundle must match it exactly.
//
//   {"dirs": ["Contents", "Contents/bin"],
//    "files": [{"path": "Contents/bin/QUILLBOX", "mode": "0755", "size": 123, "sha256": "…"}]}
//
// The manifest travels inside the signed archive, so it adds no trust of its own: the
// archive's signature is what says who made the bundle. The seal says the unpacked tree is
// complete and exactly as packed, holds nothing but plain files and directories with sane
// modes, and that its executable is an ELF program for this machine.
#pragma once

#include <string>
#include <string_view>

namespace quillbox {

inline constexpr std::string_view sealPath = "Contents/Seal.json";

// Throws FreeUpdater::Error(badApp) when the bundle does not match its seal.
void verifySeal(const std::string& bundle, std::string_view executable);

// Lower-case hex SHA-256 of some bytes (used by the seal and by the tools that write one).
std::string sha256Hex(std::string_view bytes);

}  // namespace quillbox
