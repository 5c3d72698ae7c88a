// Shapes and hints on our own X windows, sent over Qt's connection so that they follow
// the requests that created the window. They do nothing without an X11 display. Shapes
// wait in the connection's buffer until `flush` (or Qt's own, before it next waits), so
// that a frame's shapes and pixels reach the server in one write.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/alpha_mask.h"

namespace quillbox::platform::shape {

// The visible part of the window; null removes the shape (the whole rectangle shows).
void setBounding(std::uint32_t window, const std::vector<PixelRect>* rects);
// The part that takes pointer input; an empty list lets every click pass through.
void setInput(std::uint32_t window, const std::vector<PixelRect>& rects);
// Moves the window to (x, y) in its parent, the request waiting like shapes do: a frame's
// move, shapes and pixels reach the server in one write and in that order.
void move(std::uint32_t window, int x, int y);
// Sends what waits on Qt's connection.
void flush();
// For the window's own ConfigureNotify among Qt's native events (a window whose parent is
// the root, so that the event's position is in root pixels): marks it as sent by a client,
// which Qt takes as it stands instead of asking the server where the window is, a round
// trip each move. Other events are left alone.
void trustConfigure(std::uint32_t window, void* message);
// Before the first show: keep a managed panel above others, on every desktop, out of
// task bars and pagers.
void prepareManagedPanel(std::uint32_t window);

}  // namespace quillbox::platform::shape
