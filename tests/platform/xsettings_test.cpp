/*
 * Builds XSETTINGS property blobs byte by byte and checks what parseXSettings makes of them. Blob
 * writes the order byte and then chained fields, and its caller adds the serial and the setting
 * count before the settings. The parsed settings go on to settingsReduceMotion, while damaged
 * blobs must give no result.
 */
#include "platform/xsettings.h"

#include <gtest/gtest.h>

using namespace quillbox::platform;

namespace {

class Blob {
public:
    explicit Blob(bool big) : big_(big) {
        bytes.push_back(big ? 1 : 0);
        bytes.insert(bytes.end(), 3, 0);
    }
    Blob& u8(std::uint8_t v) { bytes.push_back(v); return *this; }
    Blob& u16(std::uint16_t v) { return put(v, 2); }
    Blob& u32(std::uint32_t v) { return put(v, 4); }
    Blob& text(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        // The outer % 4 keeps a length already divisible by four from gaining padding: 13
        // characters get 3 zero bytes, 8 get none.
        bytes.insert(bytes.end(), (4 - s.size() % 4) % 4, 0);
        return *this;
    }
    Blob& intSetting(const std::string& name, std::int32_t value) {
        return u8(0).u8(0).u16(static_cast<std::uint16_t>(name.size())).text(name).u32(0).u32(static_cast<std::uint32_t>(value));
    }
    Blob& stringSetting(const std::string& name, const std::string& value) {
        return u8(1).u8(0).u16(static_cast<std::uint16_t>(name.size())).text(name).u32(0)
            .u32(static_cast<std::uint32_t>(value.size())).text(value);
    }
    std::vector<std::uint8_t> bytes;

private:
    Blob& put(std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            // Big-endian writes the highest byte first: 0x0102 as two bytes shifts by 8, then 0,
            // giving 01 02.
            const int shift = big_ ? 8 * (n - 1 - i) : 8 * i;
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
        return *this;
    }
    bool big_;
};

}  // namespace

TEST(XSettings, ParsesBothByteOrders) {
    for (bool big : {false, true}) {
        Blob blob(big);
        blob.u32(7).u32(3).stringSetting("Net/ThemeName", "Adwaita").intSetting("Gtk/EnableAnimations", 0)
            .intSetting("Net/DoubleClickTime", 250);
        const auto settings = parseXSettings(blob.bytes);
        ASSERT_TRUE(settings) << big;
        EXPECT_EQ(std::get<std::string>(settings->at("Net/ThemeName")), "Adwaita");
        EXPECT_EQ(std::get<std::int32_t>(settings->at("Net/DoubleClickTime")), 250);
        EXPECT_TRUE(settingsReduceMotion(*settings));
    }
}

TEST(XSettings, AnimationsOnOrUnsaid) {
    Blob on(false);
    on.u32(1).u32(1).intSetting("Gtk/EnableAnimations", 1);
    EXPECT_FALSE(settingsReduceMotion(*parseXSettings(on.bytes)));
    Blob wrongType(false);
    // A string "0" must not count as the integer 0.
    wrongType.u32(1).u32(1).stringSetting("Gtk/EnableAnimations", "0");
    EXPECT_FALSE(settingsReduceMotion(*parseXSettings(wrongType.bytes)));
    EXPECT_FALSE(settingsReduceMotion({}));
}

TEST(XSettings, MalformedBlobsYieldNothing) {
    Blob good(false);
    good.u32(1).u32(1).stringSetting("Net/ThemeName", "Adwaita");
    // The blob is 48 bytes long, so the last cut, at 47, drops just the padding byte after
    // "Adwaita", and even that must be refused.
    for (std::size_t cut = 0; cut < good.bytes.size(); ++cut) {
        const std::vector<std::uint8_t> truncated(good.bytes.begin(), good.bytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(parseXSettings(truncated)) << cut;
    }
    Blob lying(false);
    // The count claims a million settings but one follows.
    lying.u32(1).u32(1000000).intSetting("A", 1);
    EXPECT_FALSE(parseXSettings(lying.bytes));
    Blob hugeString(false);
    // The string would start at offset 28; adding this length in 32 bits wraps to 12, which would
    // slip past a plain bounds check.
    hugeString.u32(1).u32(1).u8(1).u8(0).u16(1).text("A").u32(0).u32(0xFFFFFFF0u);
    EXPECT_FALSE(parseXSettings(hugeString.bytes));
    Blob badType(false);
    badType.u32(1).u32(1).u8(9).u8(0).u16(1).text("A").u32(0).u32(0);
    EXPECT_FALSE(parseXSettings(badType.bytes));
    // Twelve bytes make a full header with no settings, so just the order byte is wrong.
    std::vector<std::uint8_t> badOrder(12, 0);
    badOrder[0] = 7;
    EXPECT_FALSE(parseXSettings(badOrder));
}
