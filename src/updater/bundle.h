// The installed application as a bundle directory:
//
//   <dir>/QUILLBOX.app/Contents/Info.json      identity, version and update key (a JSON object)
//   <dir>/QUILLBOX.app/Contents/bin/QUILLBOX   the executable
//   <dir>/QUILLBOX.app/Contents/Seal.json      the manifest every file is checked against
//
// The update key in Info.json is a packaging setting: it is never compiled into the code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillbox {

inline constexpr std::string_view bundleName = "QUILLBOX.app";
inline constexpr std::string_view infoPath = "Contents/Info.json";
inline constexpr std::size_t infoLimit = 64 * 1024;

// The bundle an executable at `executable` belongs to: ".../X.app" when the path ends in
// ".../X.app/Contents/bin/NAME", otherwise nothing (a development build).
std::optional<std::string> bundleOfExecutable(std::string_view executable);

// The running program's bundle, found once from /proc/self/exe. Kept for the life of the
// process: after an update swaps the bundle, /proc/self/exe points elsewhere.
const std::optional<std::string>& runningBundle();

// Contents/Info.json of a bundle. Throws std::system_error when it cannot be read (or is
// larger than infoLimit) and std::invalid_argument when it is not JSON.
nlohmann::json readBundleInfo(const std::string& bundle);

// What the update check reads of the running bundle at each check.
struct RunningVersion {
    std::string version;        // "CFBundleShortVersionString", "" when not a string
    std::int64_t installed = 0;  // "CFBundleVersion", 0 when not a decimal integer
};
RunningVersion runningVersion(const nlohmann::json& info);

// An optional '+' or '-', then one or more ASCII digits and nothing else, within int64;
// anything else is 0.
std::int64_t parseBuildNumber(std::string_view text);

// A string member of an object, or nothing when it is absent or not a string.
std::optional<std::string> stringMember(const nlohmann::json& object, const char* key);

}  // namespace quillbox
