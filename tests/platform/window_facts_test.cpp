/*
 * Checks the functions that turn window properties already read into decisions: a window's layer,
 * whether it is on screen, its opacity and its frame rectangle, plus the decoders for raw property
 * bytes. No display server is involved, because the facts are filled in by hand. The layer and
 * on-screen tests walk tables in which a row states just what differs from a default WindowFacts.
 * The decoder tests pack words into an owning byte buffer and pass a view of it on.
 */
#include "platform/window_facts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace quillbox;
using namespace quillbox::platform;

namespace {

// ordinary is compared with windowLayer(facts) == 0, so false accepts a layer on either side of
// zero.
struct LayerCase {
    std::string name;
    std::vector<WindowType> types;
    WindowState state;
    bool ordinary;
};

}  // namespace

TEST(WindowFacts, TypeAndStateDecideTheLayer) {
    using T = WindowType;
    // The first type that is known decides: {unknown, normal} is ordinary, {unknown, dock} is not,
    // and {utility, normal} is not although normal follows. A list without a known type counts as
    // a normal window.
    const std::vector<LayerCase> cases = {
        {"no type", {}, {}, true},
        {"normal", {T::normal}, {}, true},
        {"dialog", {T::dialog}, {}, true},
        {"modal dialog", {T::dialog}, {.modal = true}, false},
        {"unknown then normal", {T::unknown, T::normal}, {}, true},
        {"unknown then dock", {T::unknown, T::dock}, {}, false},
        {"only unknown", {T::unknown}, {}, true},
        {"first known wins", {T::utility, T::normal}, {}, false},
        {"desktop", {T::desktop}, {}, false},
        {"dock", {T::dock}, {}, false},
        {"toolbar", {T::toolbar}, {}, false},
        {"utility", {T::utility}, {}, false},
        {"menu", {T::menu}, {}, false},
        {"dropdown", {T::dropdownMenu}, {}, false},
        {"popup", {T::popupMenu}, {}, false},
        {"combo", {T::combo}, {}, false},
        {"tooltip", {T::tooltip}, {}, false},
        {"notification", {T::notification}, {}, false},
        {"splash", {T::splash}, {}, false},
        {"dnd", {T::dnd}, {}, false},
        {"kde override", {T::kdeOverride}, {}, false},
        {"always on top", {T::normal}, {.above = true}, false},
        {"kept below", {}, {.below = true}, false},
        {"full screen", {T::normal}, {.fullscreen = true}, true},
        {"hidden is not a layer", {T::normal}, {.hidden = true}, true},
    };
    for (const LayerCase& c : cases) {
        WindowFacts facts;
        facts.types = c.types;
        facts.state = c.state;
        EXPECT_EQ(windowLayer(facts) == 0, c.ordinary) << c.name;
    }
    // The table tells zero from non-zero and no more; these four pin the order among the special
    // layers.
    WindowFacts desktop, below, tooltip, dock;
    desktop.types = {T::desktop};
    below.state.below = true;
    tooltip.types = {T::tooltip};
    dock.types = {T::dock};
    EXPECT_LT(windowLayer(desktop), windowLayer(below));
    EXPECT_GT(windowLayer(tooltip), windowLayer(dock));
}

TEST(WindowFacts, OnScreen) {
    struct Case {
        std::string name;
        // Lambdas without captures convert to this plain pointer, so a row can edit the default
        // facts in place.
        void (*change)(WindowFacts&);
        bool onscreen;
    };
    // Default facts count as on screen. The last two rows set the rule for missing values: with
    // either desktop number unknown, the window is not taken to be on another desktop.
    const std::vector<Case> cases = {
        {"plain", [](WindowFacts&) {}, true},
        {"unmapped", [](WindowFacts& f) { f.viewable = false; }, false},
        {"iconic", [](WindowFacts& f) { f.iconic = true; }, false},
        {"hidden", [](WindowFacts& f) { f.state.hidden = true; }, false},
        {"shaded", [](WindowFacts& f) { f.state.shaded = true; }, false},
        {"this desktop", [](WindowFacts& f) { f.desktop = 1; f.currentDesktop = 1; }, true},
        {"other desktop", [](WindowFacts& f) { f.desktop = 2; f.currentDesktop = 1; }, false},
        {"every desktop", [](WindowFacts& f) { f.desktop = kAllDesktops; f.currentDesktop = 1; }, true},
        {"no desktop property", [](WindowFacts& f) { f.currentDesktop = 1; }, true},
        {"no current desktop", [](WindowFacts& f) { f.desktop = 2; }, true},
    };
    for (const Case& c : cases) {
        WindowFacts facts;
        c.change(facts);
        EXPECT_EQ(windowOnscreen(facts), c.onscreen) << c.name;
    }
}

TEST(WindowFacts, Opacity) {
    EXPECT_EQ(windowAlpha(std::nullopt), 1.0);
    EXPECT_EQ(windowAlpha(0u), 0.0);
    EXPECT_EQ(windowAlpha(0xFFFFFFFFu), 1.0);
    // 0x7FFFFFFF / 0xFFFFFFFF falls short of a half by about 1.2e-10, which the tolerance of 1e-9
    // admits.
    EXPECT_NEAR(windowAlpha(0x7FFFFFFFu), 0.5, 1e-9);
}

// Extents are written left, right, top, bottom. Outer margins grow the client: 101 - 1, 70 - 20,
// 484 + 1 + 1, 316 + 20 + 5. Shadow margins shrink it: 0 + 20, 0 + 15, 500 - 40, 400 - 40.
TEST(WindowFacts, FrameExtents) {
    // A client at (101, 70) of 484 × 316 inside a frame 1, 1, 20, 5.
    EXPECT_EQ(frameBounds({101, 70}, 484, 316, 0, Extents{1, 1, 20, 5}, std::nullopt), Rect(100, 50, 486, 341));
    EXPECT_EQ(frameBounds({101, 70}, 484, 316, 0, std::nullopt, std::nullopt), Rect(101, 70, 484, 316));
    // The border lies on all four sides: 10 - 2 = 8, 100 + 2 * 2 = 104 and 50 + 2 * 2 = 54.
    EXPECT_EQ(frameBounds({10, 10}, 100, 50, 2, std::nullopt, std::nullopt), Rect(8, 8, 104, 54));
    // Client-side decorations: the invisible shadow inside the client is cut away, and a
    // frame the window manager claims around it does not apply.
    EXPECT_EQ(frameBounds({0, 0}, 500, 400, 0, Extents{0, 0, 0, 0}, Extents{20, 20, 15, 25}), Rect(20, 15, 460, 360));
    // Margins larger than the window are nonsense and ignored.
    EXPECT_EQ(frameBounds({0, 0}, 30, 30, 0, std::nullopt, Extents{20, 20, 0, 0}), Rect(0, 0, 30, 30));
}

namespace {

constexpr std::uint32_t kCardinal = 6, kAtom = 4;

// A temporary Raw lives until the end of the full expression, so its bytes are still there while
// the decoder called on its view runs.
struct Raw {
    std::uint32_t type;
    std::uint8_t format;
    std::vector<std::uint8_t> bytes;
    PropertyView view() const { return {type, format, bytes}; }
};

// Stores four bytes a value in host order whatever format says, which lets a test label 32-bit
// data as format 8.
Raw words(std::uint32_t type, std::vector<std::uint32_t> values, std::uint8_t format = 32) {
    Raw raw{type, format, std::vector<std::uint8_t>(values.size() * 4)};
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) std::memcpy(raw.bytes.data(), values.data(), raw.bytes.size());
    return raw;
}

}  // namespace

TEST(WindowFacts, UntrustedPropertiesAreChecked) {
    EXPECT_EQ(extentsOf(words(kCardinal, {1, 1, 20, 5}).view(), kCardinal), (Extents{1, 1, 20, 5}));
    EXPECT_FALSE(extentsOf(words(kCardinal, {1, 1, 20}).view(), kCardinal)) << "too short";
    EXPECT_FALSE(extentsOf(words(kCardinal, {1, 1, 20, 5, 7}).view(), kCardinal)) << "too long";
    EXPECT_FALSE(extentsOf(words(kAtom, {1, 1, 20, 5}).view(), kCardinal)) << "wrong type";
    EXPECT_FALSE(extentsOf(words(kCardinal, {1, 1, 20, 5}, 8).view(), kCardinal)) << "wrong format";
    // Type, format and length are right here, so the value alone, 4294967280 or -16 if read as
    // signed, has to cause the refusal.
    EXPECT_FALSE(extentsOf(words(kCardinal, {1, 1, 0xFFFFFFF0u, 5}).view(), kCardinal)) << "absurd size";
    EXPECT_FALSE(extentsOf(PropertyView{}, kCardinal)) << "missing";

    // Four bytes and one more: type and format match, but 5 is not a multiple of 4.
    Raw ragged = words(kCardinal, {7});
    ragged.bytes.push_back(0);
    EXPECT_FALSE(word32(ragged.view(), kCardinal)) << "not a whole number of items";
    EXPECT_EQ(word32(words(kCardinal, {7}).view(), kCardinal), 7u);
    EXPECT_FALSE(word32(words(kCardinal, {}).view(), kCardinal));
    // An empty property has no first word, yet read as a list it is present with no items.
    EXPECT_EQ(words32(words(kAtom, {}).view(), kAtom, 0, 4)->size(), 0u);
}
