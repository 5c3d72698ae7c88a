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
// Sends what waits on Qt's connection.
void flush();
// Before the first show: keep a managed panel above others, on every desktop, out of
// task bars and pagers.
void prepareManagedPanel(std::uint32_t window);

}  // namespace quillbox::platform::shape
