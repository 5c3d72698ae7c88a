// Window-list sampling: turns the platform's list of on-screen windows into the pet's
// picture of the desktop, an array of ledges front to back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/geometry.h"
#include "navigation/ledge.h"

namespace quillbox {

// One entry of the platform's window list, front to back. A field is absent when the
// platform had no value for it or one of the wrong type.
struct WindowInfo {
    std::optional<std::int64_t> ownerPid;  // the process that made the window
    std::optional<std::int64_t> layer;     // 0 is the ordinary window layer
    std::optional<bool> isOnscreen;
    std::optional<double> alpha;           // 0 ... 1
    std::optional<std::int64_t> number;    // the window number, 1 ... 2^32 - 1
    // Display coordinates: origin at the top left of the primary screen, y down.
    std::optional<Rect> bounds;

    bool operator==(const WindowInfo&) const = default;
};

// Where a sample comes from. Absent values mean "no screen" and "no list", which are
// not the same as an empty list.
class WindowListSource {
public:
    virtual ~WindowListSource() = default;
    // The top edge of the primary screen's whole frame in global coordinates.
    virtual std::optional<double> primaryTop() = 0;
    virtual std::optional<std::vector<WindowInfo>> windowList() = 0;
};

namespace WindowEdge {

// The ordinary, visible windows of other processes that meet `on`, front to back.
// `ownPid` is this process's id; the three-argument form reads it itself.
std::vector<Ledge> stack(const std::vector<WindowInfo>& in, const Rect& on, double primaryTop,
                         std::int64_t ownPid);
std::vector<Ledge> stack(const std::vector<WindowInfo>& in, const Rect& on, double primaryTop);

// The frontmost ledge of `stack`, or nothing.
std::optional<Ledge> front(const std::vector<WindowInfo>& in, const Rect& on, double primaryTop);

// A fresh sample from the source, or `keeping` unchanged when it has no screen or no list.
std::vector<Ledge> sampleStack(WindowListSource& source, const Rect& on, const std::vector<Ledge>& keeping);

}  // namespace WindowEdge

}  // namespace quillbox
