// Shapes, moves and hints on our own X windows. Shapes and moves go over our own
// connection (see x11/own_connection.h), after the pixels the panel puts there, and wait
// in its buffer until `flush` (or until the event loop next waits), so that a frame's
// pixels, shapes and moves reach the server in one write. Qt's connection is used only for
// what must come in order with Qt's own requests: the hints before the first show and Qt's
// choice of events. They do nothing without an X11 display.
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
// pixels, shapes and move reach the server in one write and in that order.
void move(std::uint32_t window, int x, int y);
// Sends what waits on our connection.
void flush();
// Sends what waits and waits until the server has carried it out, for what Qt asks for
// next over its own connection (a show, a new size) to come after it.
void sync();
// Tells Qt, which hears of none of the moves, where a top-level window of ours stands in
// root pixels: a notice as if from a window manager, which Qt takes as it stands.
void tellQtGeometry(std::uint32_t window, int x, int y, int width, int height);
// The events Qt's connection hears of the window: everything Qt chose when it made the
// window, but exposures (the window's background repaints what is uncovered) and, unless
// `structure`, its maps, moves and new sizes.
void selectForQt(std::uint32_t window, bool structure);
// For the window's own ConfigureNotify among Qt's native events (a window whose parent is
// the root, so that the event's position is in root pixels): marks it as sent by a client,
// which Qt takes as it stands instead of asking the server where the window is, a round
// trip each move. Other events are left alone.
void trustConfigure(std::uint32_t window, void* message);
// Whether one of Qt's native events says that the window was mapped.
[[nodiscard]] bool mapped(std::uint32_t window, const void* message);
// Before the first show: keep a managed panel above others, on every desktop, out of
// task bars and pagers.
void prepareManagedPanel(std::uint32_t window);

}  // namespace quillbox::platform::shape
