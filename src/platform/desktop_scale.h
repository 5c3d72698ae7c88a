// The desktop's scale: how many X pixels make one point. Desktops on X11 publish their
// scale as a font resolution, 96 dpi being one pixel a point: `Xft.dpi` in the root
// window's resources (written by xrdb from ~/.Xresources, and by the settings of KDE,
// Xfce, GNOME, Cinnamon and MATE), or, where only an XSETTINGS daemon runs, its `Xft/DPI`
// (in 1024ths of a dot per inch). The resources win when both are there: Qt reads them
// too, so the pet and the fonts of our windows agree.
//
// The scale is taken in whole steps, 1 or 2: a fractional scale is rounded up, after
// allowing 5 % for resolutions just above a whole step that some setups write for an
// ordinary screen (97 to 100 dpi).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xsettings.h"

namespace quillbox::platform {

// `Xft.dpi` of a resource database (the RESOURCE_MANAGER text); the last entry wins.
// Nothing when absent, or when its value is not a positive number of dots per inch.
std::optional<double> resourceDpi(std::string_view resources);
// `Xft/DPI` of the XSETTINGS, in dots per inch; nothing when absent or not positive.
std::optional<double> xsettingsDpi(const std::map<std::string, XSetting>& settings);
// Pixels per point for a resolution: 1 without one.
int desktopScale(std::optional<double> dpi);

}  // namespace quillbox::platform
