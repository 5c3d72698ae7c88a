// Reading a pet file: the safe open of a local file, and the strict validation of its bytes.
// The checks run in a fixed order and the first failure throws PetSkin::Invalid with the
// user's sentence; nothing else leaves decode.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utf8proc.h>
#include <nlohmann/json.hpp>

#include "model/member_count.h"
#include "model/pet_skin.h"

namespace quillbox {

namespace {

using json = nlohmann::json;
using Invalid = PetSkin::Invalid;
using Patch = PetSkin::Patch;
using Accessory = PetSkin::Accessory;
using Species = PetSkin::Species;
using Playbook = PetSkin::Playbook;

namespace text {
constexpr const char* wrongLocation = "请选择 .quillbox 宠物文件。";
constexpr const char* unreadable = "无法读取宠物文件。请选择本地的 .quillbox 普通文件。";
constexpr const char* tooLarge = "宠物文件不能超过 64 KiB。请只保留造型数据。";
constexpr const char* format = "请使用 UTF-8 编码的宠物 JSON，去掉说明文字和代码围栏。";
constexpr const char* version = "仅支持 version 为整数 1 或 2 的宠物文件。";
constexpr const char* unknownMember = "宠物文件包含不支持的字段，请按格式重新生成。";
constexpr const char* name = "名字需为 1 至 24 个字符，不能含路径符号、换行或首尾空格，「黑猫」和「白狗」是保留名称。";
constexpr const char* speciesV1 = "版本 1 的 species 仅支持 cat 或 dog。";
constexpr const char* speciesV2 = "「species」请填写 cat、dog 或 monkey。";
constexpr const char* patches = "「patches」需要是数组，最多可画 24 块花纹。";
constexpr const char* accessories = "「accessories」需要是数组，最多可加 8 件配饰。";
constexpr const char* play = "「play」请用非空对象，从 food、roll、air、pace 中选择。";
constexpr const char* yarn = "毛线球只给猫玩。";
constexpr const char* food = "食物请按物种选择小鱼、骨头饼干或香蕉，也可以用 kibble。";
constexpr const char* duplicate = "文件中有重复字段或多余的对象，请检查宠物 JSON。";
constexpr const char* viewsTail = "的 views 需为数组，至少选择 front、side、back 中的一项，不能重复。";
// Starts with the bracket that closes the one colour() puts before its label, so the two must
// change together.
constexpr const char* colourTail = "」需要六位颜色值，例如 #D98E43。";
}  // namespace text

// Being noreturn lets the helpers that give a value end in a call to it, and lets code after a
// failed check take a pointer or optional as present.
[[noreturn]] void fail(std::string message) { throw Invalid(std::move(message)); }

// An absent key gives nullptr, but a key written with null gives a pointer to a JSON null. An
// optional field set to null is therefore not skipped: it goes on to its type check and fails
// there. The pointer refers into object and is good only as long as that lives.
const json* member(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool isAny(std::string_view word, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) {
        if (w == word) return true;
    }
    return false;
}

// A JSON integer that fits a signed 64-bit integer; booleans and numbers written with a
// fraction or an exponent are not integers.
std::optional<std::int64_t> integer(const json& value) {
    // The unsigned test comes first because is_number_integer is true for unsigned values too, and
    // reading one above the signed limit as int64 would change its value.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a character that isHexDigit has accepted; the last line takes whatever is left to be A
// to F.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// "#" and six ASCII hex digits, seven bytes in all.
int colour(const json* value, const std::string& label) {
    // A missing value, a wrong type and a bad digit all end at the same fail, so a field read
    // straight through here is required. Fields that may be left out go through optionalColour.
    if (value && value->is_string()) {
        const std::string& s = value->get_ref<const std::string&>();
        if (s.size() == 7 && s[0] == '#') {
            int v = 0;
            bool ok = true;
            for (std::size_t i = 1; i < 7 && ok; ++i) {
                ok = isHexDigit(s[i]);
                // Each digit moves the earlier ones up by four bits, which puts red in the highest
                // byte: "#0000FF" gives 255 and "#FF0000" gives 16711680.
                if (ok) v = v * 16 + hexValue(s[i]);
            }
            if (ok) return v;
        }
    }
    fail("「" + label + text::colourTail);
}

std::optional<int> optionalColour(const json& object, const char* key, const std::string& label) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    return colour(value, label);
}

// A number within lo...hi, or 1 when absent.
double number(const json* value, double lo, double hi, const std::string& message) {
    if (!value) return 1;
    // Integers count as numbers too, so 1 and 1.0 both pass, while true and "1" fail. Both bounds
    // are allowed values.
    if (value->is_number()) {
        const double v = value->get<double>();
        if (std::isfinite(v) && lo <= v && v <= hi) return v;
    }
    fail(message);
}

// The bounds come as text, apart from the numbers given to number(), so a changed range has to be
// changed in both arguments of the call.
std::string scaleMessage(const std::string& label, const char* bounds) {
    return "「" + label + "」请填写 " + bounds + " 之间的数字。";
}

std::string choice(const json& object, const char* key, const std::vector<std::string_view>& words,
                   std::string_view fallback) {
    // The word list both decides what is accepted and is spelled out in the message, in the same
    // order. The fallback is returned unchecked, so it should be one of the words.
    const json* value = member(object, key);
    if (!value) return std::string(fallback);
    if (value->is_string()) {
        const std::string& s = value->get_ref<const std::string&>();
        for (std::string_view w : words) {
            if (w == s) return s;
        }
    }
    std::string message = std::string("「") + key + "」请填写 ";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i) message += "、";
        message += words[i];
    }
    fail(message + " 之一。");
}

// 1 to 3 distinct words among front, side and back, in the given order.
std::optional<std::vector<std::string>> viewList(const json* value, const std::string& message) {
    // Absence stays distinct from a list of three views: readPatch takes a missing list as one
    // that meets any other.
    if (!value) return std::nullopt;
    if (!value->is_array() || value->empty() || value->size() > 3) fail(message);
    std::vector<std::string> views;
    for (const json& v : *value) {
        if (!v.is_string()) fail(message);
        const std::string& word = v.get_ref<const std::string&>();
        if (!isAny(word, {"front", "side", "back"})) fail(message);
        for (const std::string& seen : views) {
            if (seen == word) fail(message);
        }
        views.push_back(word);
    }
    return views;
}

// White space and newlines that a name may not start or end with.
bool trimmable(utf8proc_int32_t c) {
    // A tab is neither in this range nor in the separator categories, so it passes here;
    // forbiddenInName refuses it as a control character wherever it stands in the name.
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
    const utf8proc_category_t cat = utf8proc_category(c);
    return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

bool forbiddenInName(utf8proc_int32_t c) {
    if (c == '/' || c == '\\' || c == ':') return true;
    // The separators 0x2028 and 0x2029 are named because their categories are Zl and Zp, which the
    // test below does not cover.
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029) return true;
    const utf8proc_category_t cat = utf8proc_category(c);
    // Cf holds invisible format characters such as the zero-width joiner and the direction marks,
    // so an emoji joined from several parts is refused as well.
    return cat == UTF8PROC_CATEGORY_CC || cat == UTF8PROC_CATEGORY_CF;
}

bool validName(const std::string& name) {
    // The comparison is exact and byte by byte: only the whole name is reserved, and a longer name
    // that contains one of these words passes.
    if (isAny(name, {".", "..", "黑猫", "白狗"})) return false;
    // Length is counted in Unicode scalars, not bytes: 黑猫 is six bytes but two scalars, and a
    // letter with a separate combining accent counts as two.
    std::vector<utf8proc_int32_t> scalars;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(name.data());
    utf8proc_ssize_t at = 0;
    const auto size = static_cast<utf8proc_ssize_t>(name.size());
    while (at < size) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(bytes + at, size - at, &c);
        if (n <= 0) return false;
        scalars.push_back(c);
        at += n;
        // Tested inside the loop, so an overlong name stops at its 25th scalar instead of being
        // decoded to its end.
        if (scalars.size() > 24) return false;
    }
    // Must come before the next line, since front and back are undefined on an empty vector.
    if (scalars.empty()) return false;
    if (trimmable(scalars.front()) || trimmable(scalars.back())) return false;
    for (utf8proc_int32_t c : scalars) {
        if (forbiddenInName(c)) return false;
    }
    return true;
}

// Checks the encoding alone. Empty input passes here and is refused later, when the parse yields
// no value.
bool validUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    utf8proc_ssize_t at = 0;
    const auto size = static_cast<utf8proc_ssize_t>(bytes.size());
    while (at < size) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(p + at, size - at, &c);
        // utf8proc_iterate gives a negative result for a malformed sequence. Refusing zero as well
        // means that at moves forward on each pass, so the loop ends.
        if (n <= 0) return false;
        at += n;
    }
    return true;
}

// The position counts from 1 and serves only the messages. The keys are checked before any value,
// so a misspelt optional field is reported instead of being passed over.
Accessory readAccessory(const json& object, std::size_t position) {
    const std::string label = "第 " + std::to_string(position) + " 件配饰";
    for (const auto& [key, value] : object.items()) {
        if (!isAny(key, {"type", "color", "accent", "scale", "views", "side"}))
            fail(label + "含有未知字段或类型，type 可选 collar、earring、bowtie、shirt。");
    }
    const json* type = member(object, "type");
    if (!type || !type->is_string() ||
        !isAny(type->get_ref<const std::string&>(), {"collar", "earring", "bowtie", "shirt"}))
        fail(label + "含有未知字段或类型，type 可选 collar、earring、bowtie、shirt。");

    Accessory accessory;
    accessory.type = type->get<std::string>();
    const std::string sideMessage = label + "的 side 只适用于耳饰，可选 left、right、both。";
    const json* side = member(object, "side");
    // On anything but an earring the mere presence of side is an error, even with a valid word. An
    // earring without side keeps the value that Accessory starts with.
    if (accessory.type != "earring") {
        if (side) fail(sideMessage);
    } else if (side) {
        if (!side->is_string() || !isAny(side->get_ref<const std::string&>(), {"left", "right", "both"}))
            fail(sideMessage);
        accessory.side = side->get<std::string>();
    }
    accessory.color = colour(member(object, "color"), label + "的颜色");
    accessory.accent = optionalColour(object, "accent", label + "的点缀色");
    accessory.scale = number(member(object, "scale"), 0.65, 1.35, scaleMessage(label + "的 scale", "0.65 至 1.35"));
    accessory.views = viewList(member(object, "views"), label + text::viewsTail);
    return accessory;
}

// Both lists come from viewList and hold at most three words, so comparing each pair is cheap
// enough.
bool shareView(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (const std::string& x : a) {
        for (const std::string& y : b) {
            if (x == y) return true;
        }
    }
    return false;
}

// Needs the full accessory list, because a patch on a shirt is judged against the shirts in it.
// Version 1 allows the zones head and body; version 2 adds shirt, dorsal and the views key. The
// first rule broken throws, so a returned patch has met them all.
Patch readPatch(const json& object, std::size_t position, int version, const std::vector<Accessory>& accessories) {
    const std::string label = "第 " + std::to_string(position) + " 块花纹";
    const std::string unsupported = label + "包含版本 " + std::to_string(version) + " 不支持的字段或区域。";
    for (const auto& [key, value] : object.items()) {
        if (!isAny(key, {"zone", "color", "points"}) && !(version == 2 && key == "views")) fail(unsupported);
    }
    const json* zone = member(object, "zone");
    if (!zone || !zone->is_string()) fail(unsupported);
    const std::string& zoneWord = zone->get_ref<const std::string&>();
    if (!isAny(zoneWord, {"head", "body"}) && !(version == 2 && isAny(zoneWord, {"shirt", "dorsal"})))
        fail(unsupported);

    Patch patch;
    patch.zone = zoneWord;
    patch.views = viewList(member(object, "views"), label + text::viewsTail);
    if (patch.zone == "dorsal" && patch.views) fail(label + "沿着脊背转动，请去掉 views。");
    if (patch.zone == "shirt") {
        bool anyShirt = false, fits = false;
        for (const Accessory& a : accessories) {
            if (a.type != "shirt") continue;
            anyShirt = true;
            // One matching shirt is enough, and a missing views list on either side matches. A
            // patch for front fails against a lone shirt for back, but passes once a second shirt
            // lists front and side.
            if (!patch.views || !a.views || shareView(*patch.views, *a.views)) fits = true;
        }
        if (!anyShirt) fail(label + "画在衣服上，请先在 accessories 中添加 shirt。");
        if (!fits) fail(label + "与衣服没有共同的视图，请检查两者的 views。");
    }

    const std::string pointsMessage = label + "需要 3 至 24 个坐标点，至少 3 个不同，每点用两个 0 至 100 的整数表示。";
    const json* points = member(object, "points");
    if (!points || !points->is_array() || points->size() < 3 || points->size() > 24) fail(pointsMessage);
    for (const json& point : *points) {
        if (!point.is_array() || point.size() != 2) fail(pointsMessage);
        // A coordinate such as 50.0 is refused, since integer() takes no number written with a
        // fraction. Both 0 and 100 are in range.
        const std::optional<std::int64_t> x = integer(point[0]), y = integer(point[1]);
        if (!x || !y || *x < 0 || *x > 100 || *y < 0 || *y > 100) fail(pointsMessage);
        patch.points.push_back({static_cast<double>(*x), static_cast<double>(*y)});
    }
    // Used for counting only: repeated points stay in patch.points in their given order. The
    // points (0, 0), (10, 0), (0, 0), (10, 0) are four in number but two distinct, so they fail.
    // Exact comparison of doubles is sound here because they hold small integers.
    std::vector<Point> distinct;
    for (const Point& p : patch.points) {
        bool seen = false;
        for (const Point& d : distinct) seen = seen || d == p;
        if (!seen) distinct.push_back(p);
    }
    if (distinct.size() < 3) fail(pointsMessage);

    patch.color = colour(member(object, "color"), label + "的颜色");
    return patch;
}

// Works from the file as a whole to its single fields: size and encoding, syntax, version, known
// keys, name and species, the shapes of the containers, play, the member count, and then the
// details. Later steps use pointers and types that earlier ones have established, and the order
// also decides which message the user sees when a file has several faults, so a check cannot be
// moved freely.
PetSkin decodeChecked(std::string_view bytes) {
    if (bytes.size() > PetSkin::maxBytes) fail(text::tooLarge);
    // NUL is valid UTF-8, so validUtf8 would let it through.
    if (bytes.find('\0') != std::string_view::npos) fail(text::format);
    if (!validUtf8(bytes)) fail(text::format);
    // Taken from the raw bytes before the parse, so that nesting is bounded before a tree is
    // built. The number is kept for the comparison further down.
    const std::optional<std::size_t> counted = countMembers(bytes);
    if (!counted) fail(text::format);
    // The last argument turns parser exceptions off: malformed text, or text after the closing
    // brace, gives a discarded value that the next line tests.
    const json root = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) fail(text::format);

    PetSkin skin;
    const json* versionValue = member(root, "version");
    const std::optional<std::int64_t> version = versionValue ? integer(*versionValue) : std::nullopt;
    // A missing version, 1.0, "1" and true all arrive here as an empty optional and get the same
    // message.
    if (!version || (*version != 1 && *version != 2)) fail(text::version);
    skin.version = static_cast<int>(*version);

    // Has to follow the version check, because the second group of keys is accepted in version 2
    // alone. Code below can then read those keys without asking for the version again: in a
    // version 1 file they are absent.
    for (const auto& [key, value] : root.items()) {
        const bool v1 = isAny(key, {"version", "name", "species", "coat", "eyes", "nose", "ears", "tail", "paws",
                                    "chest", "muzzle", "earStyle", "tailStyle", "patches"});
        const bool v2 = isAny(key, {"eyeStyle", "eyeScale", "earScale", "bodyScale", "bodyWidth", "headScale",
                                    "accessories", "play"});
        if (!v1 && !(v2 && skin.version == 2)) fail(text::unknownMember);
    }

    const json* nameValue = member(root, "name");
    if (!nameValue || !nameValue->is_string() || !validName(nameValue->get_ref<const std::string&>()))
        fail(text::name);
    skin.name = nameValue->get<std::string>();

    const json* speciesValue = member(root, "species");
    std::optional<Species> species;
    if (speciesValue && speciesValue->is_string()) species = speciesFromRaw(speciesValue->get_ref<const std::string&>());
    // An unknown word and a monkey in version 1 fail alike; the version only selects which list of
    // species the message names.
    if (!species || (*species == Species::monkey && skin.version == 1))
        fail(skin.version == 1 ? text::speciesV1 : text::speciesV2);
    skin.species = *species;

    // Checks the shape, not the contents, and expects a non-null value. An empty array passes. The
    // member count below relies on the elements being objects, since size() of an array would
    // count elements instead.
    auto arrayOfObjects = [](const json* value, std::size_t most) {
        if (!value->is_array() || value->size() > most) return false;
        for (const json& element : *value) {
            if (!element.is_object()) return false;
        }
        return true;
    };
    const json* patchesValue = member(root, "patches");
    if (patchesValue && !arrayOfObjects(patchesValue, 24)) fail(text::patches);
    const json* accessoriesValue = member(root, "accessories");
    if (accessoriesValue && !arrayOfObjects(accessoriesValue, 8)) fail(text::accessories);

    // The playbook for the species is the starting point, and play replaces only the parts it
    // names.
    skin.playbook = Playbook(skin.species);
    const json* playValue = member(root, "play");
    if (playValue) {
        if (!playValue->is_object() || playValue->empty()) fail(text::play);
        for (const auto& [key, value] : playValue->items()) {
            if (!value.is_string() || !isAny(key, {"food", "roll", "air", "pace", "rock"})) fail(text::play);
            if (key == "rock" && !isAny(value.get_ref<const std::string&>(), {"tap", "double"})) fail(text::play);
        }
        // get_ref throws on a value that is not a string; the loop above has already refused
        // those.
        auto word = [&](const char* key) -> const std::string* {
            const json* value = member(*playValue, key);
            return value ? &value->get_ref<const std::string&>() : nullptr;
        };
        // Ends in fail and so does not return, which is why the lines below may dereference v
        // straight after calling it.
        auto badValue = [](const char* key) { fail(std::string("不支持「play.") + key + "」的取值。"); };
        if (const std::string* w = word("food")) {
            const auto v = foodFromRaw(*w);
            if (!v) badValue("food");
            skin.playbook.food = *v;
        }
        if (const std::string* w = word("roll")) {
            const auto v = rollFromRaw(*w);
            if (!v) badValue("roll");
            skin.playbook.roll = *v;
        }
        if (const std::string* w = word("air")) {
            const auto v = airFromRaw(*w);
            if (!v) badValue("air");
            skin.playbook.air = *v;
        }
        if (const std::string* w = word("pace")) {
            const auto v = paceFromRaw(*w);
            if (!v) badValue("pace");
            skin.playbook.pace = *v;
        }
    }
    // These two rules look at the merged playbook, so they need both the species and any
    // replacements to be in place.
    if (skin.playbook.roll == Playbook::Roll::yarn && skin.species != Species::cat) fail(text::yarn);
    // Kibble suits each species. Any other food must equal the one a fresh playbook holds for this
    // species, so a changed default also changes what is accepted.
    if (skin.playbook.food != Playbook::Food::kibble && skin.playbook.food != Playbook(skin.species).food)
        fail(text::food);

    // Adds up the members of the objects the format knows: the root, play, and each patch and
    // accessory. The root's size already includes the keys play, patches and accessories
    // themselves.
    std::size_t parsed = root.size() + (playValue ? playValue->size() : 0);
    if (patchesValue) {
        for (const json& p : *patchesValue) parsed += p.size();
    }
    if (accessoriesValue) {
        for (const json& a : *accessoriesValue) parsed += a.size();
    }
    // With five different root keys, one of them written twice, the scan counts six colons while
    // root holds five members. A coat written as an object also fails here, before colour() sees
    // it, because its inner members are missing from the sum.
    if (parsed != *counted) fail(text::duplicate);

    // Accessories go before patches, since readPatch searches skin.accessories for a shirt to
    // paint on.
    if (accessoriesValue) {
        std::size_t n = 0;
        for (const json& a : *accessoriesValue) skin.accessories.push_back(readAccessory(a, ++n));
    }
    if (patchesValue) {
        std::size_t n = 0;
        for (const json& p : *patchesValue) skin.patches.push_back(readPatch(p, ++n, skin.version, skin.accessories));
    }

    // The one root colour that must be present; the others stay empty when their key is absent.
    skin.coat = colour(member(root, "coat"), "coat");
    skin.paws = optionalColour(root, "paws", "paws");
    skin.chest = optionalColour(root, "chest", "chest");

    // The layers are built from the patches, coat, chest and paws, and the back plan from the
    // layers, so both calls must stay below those reads and in this order.
    skin.bodyPaint = PetSkin::bodyLayers(skin.patches, skin.coat, skin.chest, skin.paws);
    skin.backPaint = PetSkin::planBack(skin.patches, skin.bodyPaint);

    skin.eyes = optionalColour(root, "eyes", "eyes");
    skin.nose = optionalColour(root, "nose", "nose");
    skin.ears = optionalColour(root, "ears", "ears");
    skin.tail = optionalColour(root, "tail", "tail");
    skin.muzzle = optionalColour(root, "muzzle", "muzzle");

    // Round is both the default and the sole accepted word for a monkey, so the key may be given
    // but cannot change anything.
    if (skin.species == Species::monkey) {
        skin.earStyle = choice(root, "earStyle", {"round"}, "round");
    } else if (skin.version == 1) {
        // Version 1 knows three ear styles; folded and tufted need version 2.
        skin.earStyle = choice(root, "earStyle", {"pointed", "round", "floppy"},
                               skin.species == Species::cat ? "pointed" : "floppy");
    } else {
        skin.earStyle = choice(root, "earStyle", {"pointed", "round", "floppy", "folded", "tufted"},
                               skin.species == Species::cat ? "pointed" : "floppy");
    }
    // A monkey takes the same default as a dog here, curl.
    skin.tailStyle = choice(root, "tailStyle", {"long", "short", "curl"}, skin.species == Species::cat ? "long" : "curl");
    skin.eyeStyle = choice(root, "eyeStyle", {"round", "squint", "aloof"}, "round");

    // A version 1 file cannot contain these keys, so its five scales come out as 1.
    skin.earScale = number(member(root, "earScale"), 0.55, 1.65, scaleMessage("earScale", "0.55 至 1.65"));
    skin.bodyScale = number(member(root, "bodyScale"), 0.75, 1.25, scaleMessage("bodyScale", "0.75 至 1.25"));
    skin.bodyWidth = number(member(root, "bodyWidth"), 0.7, 1.3, scaleMessage("bodyWidth", "0.7 至 1.3"));
    skin.headScale = number(member(root, "headScale"), 0.8, 1.2, scaleMessage("headScale", "0.8 至 1.2"));
    skin.eyeScale = number(member(root, "eyeScale"), 0.5, 1.2, scaleMessage("eyeScale", "0.5 至 1.2"));
    return skin;
}

// Closes the descriptor on every way out; a failed close changes nothing for the reader.
struct Descriptor {
    int fd;
    // Takes over an open descriptor. The caller tests for a failed open first, so the destructor
    // has a real one to close.
    explicit Descriptor(int d) : fd(d) {}
    // A copy would close the same number twice, and by the second time it could belong to another
    // open file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd); }
};

}  // namespace

PetSkin PetSkin::decode(std::string_view bytes) {
    try {
        return decodeChecked(bytes);
    } catch (const Invalid&) {
        // Passed on unchanged, because the catch-all below would replace its specific sentence
        // with the general one about format.
        throw;
    } catch (...) {
        // The checks above leave no library error reachable; should one slip through all
        // the same, it is the file's fault and says so in the user's words.
        throw Invalid(text::format);
    }
}

// Checks the path, then the file it names, then the file actually opened, and reads a bounded
// number of bytes before handing them to decode. Problems with the file itself are reported as
// Invalid, as in decode.
PetSkin PetSkin::load(const Url& url) {
    if (!isPackage(url)) fail(text::wrongLocation);
    const std::string path = url.path.string();
    // The system calls would stop at an embedded NUL and read another file than the one named.
    if (path.find('\0') != std::string::npos) fail(text::unreadable);

    struct stat linkInfo {};
    // lstat describes a symbolic link itself, not its target, so a link is refused here, as are
    // directories and devices.
    if (::lstat(path.c_str(), &linkInfo) != 0 || !S_ISREG(linkInfo.st_mode)) fail(text::unreadable);
    // Non-blocking, so that a FIFO swapped in after lstat cannot stall the open; no-follow,
    // so that a symbolic link swapped in is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fail(text::unreadable);
    // From here on the descriptor is closed even when fail throws.
    const Descriptor file(fd);

    struct stat openInfo {};
    // The same device and inode show that the open reached the file lstat looked at; one put in
    // its place in between would differ.
    if (::fstat(file.fd, &openInfo) != 0 || !S_ISREG(openInfo.st_mode) || openInfo.st_dev != linkInfo.st_dev ||
        openInfo.st_ino != linkInfo.st_ino)
        fail(text::unreadable);
    // Refuses a large file before the buffer is allocated and anything is read.
    if (openInfo.st_size > static_cast<off_t>(maxBytes)) fail(text::tooLarge);

    // One byte past the limit, so that a file that grew since fstat still fails the size check.
    std::string bytes(maxBytes + 1, '\0');
    std::size_t filled = 0;
    // A read may return fewer bytes than asked for, so the loop runs on to the end of the file or
    // a full buffer. A file of exactly maxBytes leaves one byte unused; a longer one fills the
    // buffer, and decode refuses it by size.
    while (filled < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            // A signal interrupted the call before any data came, so the same read is tried again.
            if (errno == EINTR) continue;
            fail(text::unreadable);
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    // An empty file is reported as unreadable, not as bad JSON.
    if (filled == 0) fail(text::unreadable);
    // Cuts off the NUL padding, which decode would otherwise find and refuse as a format error.
    bytes.resize(filled);
    return decode(bytes);
}

}  // namespace quillbox
