/*
 * Decodes a binary settings blob into a map from name to typed value, then answers one question
 * from that map. The parser checks the header, then lets a cursor walk the records in order, each
 * read starting where the last one ended. A failed read anywhere drops the whole result, so
 * callers get every record or nullopt, not a partial map.
 */
#include "platform/xsettings.h"

namespace quillbox::platform {

namespace {

// The cursor pos_ never passes the end of data_, so size minus pos_ cannot wrap, and comparing n
// with that remainder avoids the overflow that pos_ + n could have.
class Reader {
public:
    Reader(std::span<const std::uint8_t> data, bool bigEndian) : data_(data), big_(bigEndian) {}
    bool skip(std::size_t n) {
        if (n > data_.size() - pos_) return false;
        pos_ += n;
        return true;
    }
    std::optional<std::uint32_t> u32() { return take(4); }
    std::optional<std::uint16_t> u16() {
        auto v = take(2);
        if (!v) return std::nullopt;
        return static_cast<std::uint16_t>(*v);
    }
    std::optional<std::uint8_t> u8() {
        auto v = take(1);
        if (!v) return std::nullopt;
        return static_cast<std::uint8_t>(*v);
    }
    std::optional<std::string> text(std::size_t n) {
        if (n > data_.size() - pos_) return std::nullopt;
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        // Text is padded to a multiple of four bytes: 5 bytes are followed by 3 more, 8 by none.
        // Missing padding fails the read.
        if (!skip((4 - n % 4) % 4)) return std::nullopt;
        return s;
    }

private:
    std::optional<std::uint32_t> take(std::size_t n) {
        if (n > data_.size() - pos_) return std::nullopt;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Picks the most significant byte first in either order: bytes 01 02 give 0x0102 when
            // big-endian and 0x0201 when little-endian.
            const std::uint32_t byte = data_[pos_ + (big_ ? i : n - 1 - i)];
            v = (v << 8) | byte;
        }
        pos_ += n;
        return v;
    }
    std::span<const std::uint8_t> data_;
    bool big_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<std::map<std::string, XSetting>> parseXSettings(std::span<const std::uint8_t> blob) {
    if (blob.size() < 12) return std::nullopt;
    if (blob[0] > 1) return std::nullopt;
    Reader in(blob, blob[0] == 1);
    in.skip(4);
    auto serial = in.u32();
    auto count = in.u32();
    if (!serial || !count) return std::nullopt;
    std::map<std::string, XSetting> settings;
    // A count larger than the records present ends in a failed read, not in a long loop.
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto type = in.u8();
        if (!type || !in.skip(1)) return std::nullopt;
        auto nameLength = in.u16();
        if (!nameLength) return std::nullopt;
        auto name = in.text(*nameLength);
        if (!name || !in.u32()) return std::nullopt;  // the serial of the last change
        switch (*type) {
            case 0: {
                auto v = in.u32();
                if (!v) return std::nullopt;
                // The bits are reread as signed, so 0xFFFFFFFF becomes -1. A repeated name keeps
                // its last value.
                settings[*name] = static_cast<std::int32_t>(*v);
                break;
            }
            case 1: {
                auto length = in.u32();
                if (!length) return std::nullopt;
                auto value = in.text(*length);
                if (!value) return std::nullopt;
                settings[*name] = *value;
                break;
            }
            case 2: {
                XColor16 c;
                auto r = in.u16(), g = in.u16(), b = in.u16(), a = in.u16();
                if (!r || !g || !b || !a) return std::nullopt;
                c = {*r, *g, *b, *a};
                settings[*name] = c;
                break;
            }
            // A record of another type has no known length, so the next one could not be found.
            default: return std::nullopt;
        }
    }
    return settings;
}

bool settingsReduceMotion(const std::map<std::string, XSetting>& settings) {
    auto it = settings.find("Gtk/EnableAnimations");
    if (it == settings.end()) return false;
    // Null when the setting holds text or a colour, which then counts as not asking.
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value && *value == 0;
}

}  // namespace quillbox::platform
