/*
 * Checks, with tables of inputs, how a desktop's dpi is read from X resource text or from
 * XSETTINGS entries, and how a dpi becomes a whole scale factor. Both readers return an optional,
 * and the scale function takes one, with nullopt giving scale 1.
 */
#include "platform/desktop_scale.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillbox::platform;

// The last Xft.dpi entry decides even when it is unusable: 192 followed by "large" gives nullopt,
// not the earlier 192.
TEST(DesktopScale, XftDpiOfTheResources) {
    const struct {
        const char* resources;
        std::optional<double> dpi;
    } cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"  Xft.dpi :  120.5  ", 120.5},             // spaces around, no newline at the end
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},       // the last entry wins
        {"Xft.dpi:\t192\nXft.dpi:\tlarge\n", std::nullopt},
        {"", std::nullopt},
        {"Xcursor.size:\t48\n", std::nullopt},
        {"*dpi:\t192\nXft.dpix:\t192\n", std::nullopt},  // other names
        {"Xft.dpi:\n", std::nullopt},
        {"Xft.dpi:\t192 dpi\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpi:\t-96\n", std::nullopt},
        {"Xft.dpi:\t1e9\n", std::nullopt},
        {"Xft.dpi:\tnan\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(resourceDpi(c.resources), c.dpi) << c.resources;
}

TEST(DesktopScale, XftDpiOfTheXSettings) {
    // XSETTINGS carries this value in 1024ths of a dpi: 196608 / 1024 = 192.
    EXPECT_EQ(xsettingsDpi({{"Xft/DPI", std::int32_t{196608}}}), 192);
    EXPECT_EQ(xsettingsDpi({{"Xft/DPI", std::int32_t{-1}}}), std::nullopt);  // "unset" in XSETTINGS
    EXPECT_EQ(xsettingsDpi({{"Xft/DPI", std::string("192")}}), std::nullopt);
    EXPECT_EQ(xsettingsDpi({{"Gtk/EnableAnimations", std::int32_t{0}}}), std::nullopt);
}

// Against 96 dpi, 100 is about 1.04 and stays at 1, while 106 is about 1.10 and already gives 2.
TEST(DesktopScale, WholeStepsRoundedUp) {
    const struct {
        std::optional<double> dpi;
        int scale;
    } cases[] = {
        {std::nullopt, 1}, {72, 1}, {96, 1}, {100, 1},   // ordinary density, a little either way
        {106, 2}, {120, 2}, {144, 2}, {168, 2}, {192, 2},  // 125 % to 200 %
        {288, 2}, {384, 2},                               // past 200 %: the largest step
    };
    // A missing dpi is printed as -1 in the failure message.
    for (const auto& c : cases) EXPECT_EQ(desktopScale(c.dpi), c.scale) << (c.dpi ? *c.dpi : -1);
}
