// Reading pet files: every rejection with its exact sentence, the order in which faults are
// found, what an accepted file becomes, and the safe open of files on disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/member_count.h"
#include "model/pet_file_messages.h"
#include "model/pet_skin.h"

namespace quillbox {
namespace {

namespace msg = testing::msg;
namespace fs = std::filesystem;

// A small valid file with extra members appended.
std::string v1(const std::string& extra = "") {
    // The extra text is pasted just before the closing brace, so it must bring its own leading
    // comma. Nothing here checks it, which lets a case add a second species or a broken list.
    return R"({"version":1,"name":"Tom","species":"cat","coat":"#333333")" + extra + "}";
}
// The species is passed as a bare word and quoted here. Cases that need null, or no species at
// all, write out the whole JSON instead.
std::string v2(const std::string& extra = "", const std::string& species = "cat") {
    return R"({"version":2,"name":"Tom","species":")" + species + R"(","coat":"#333333")" + extra + "}";
}
// The name goes in raw, so callers supply the quotes and can also pass a number or invalid UTF-8.
// Escapes go through two layers: four backslashes in the C++ literal are two in the JSON and one
// in the decoded name.
std::string withName(const std::string& name) {
    return R"({"version":1,"species":"cat","coat":"#333333","name":)" + name + "}";
}
// A patch object; body defaults to a valid triangle.
std::string patch(const std::string& zone, const std::string& extra = "",
                  const std::string& points = "[[0,0],[100,0],[0,100]]") {
    // Extra follows the points and needs its own leading comma, while points replaces the whole
    // array text so that malformed coordinates can be tried. Zone and colour are written in every
    // case, so tests for a missing zone or a bad colour spell out the object by hand.
    return R"({"zone":")" + zone + R"(","color":"#FFFFFF","points":)" + points + extra + "}";
}
// The result starts with a comma, ready to be the extra argument of v1 or v2. Results of patches()
// and accessories() can be joined with + to put both members in one file.
std::string patches(const std::string& list) { return R"(,"patches":[)" + list + "]"; }
std::string accessories(const std::string& list) { return R"(,"accessories":[)" + list + "]"; }
const std::string collar = R"({"type":"collar","color":"#C8443A"})";
// With no views member the shirt counts as present in every view, which the accepted shirt patch
// in the Patches test relies on.
const std::string shirt = R"({"type":"shirt","color":"#4F86C6"})";

std::string repeated(const std::string& item, int count) {
    std::string list;
    // Commas go between copies and not at the ends: [1,1] repeated 3 times gives
    // [1,1],[1,1],[1,1], and a count of 0 gives an empty list. Callers add the surrounding
    // brackets.
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + item;
    return list;
}

// The message decode throws, or "" when it accepts the bytes.
std::string rejection(const std::string& bytes) {
    // PetSkin::Invalid is the one type caught. If decode let something else out, such as an
    // exception of the JSON parser, it would pass through here and GoogleTest would fail the test.
    try {
        (void)PetSkin::decode(bytes);
        return "";
    } catch (const PetSkin::Invalid& e) {
        // Both ways of reading the error must give the same sentence, and this checks it on each
        // rejection. The check isn't fatal, so the message is still returned and compared with the
        // row.
        EXPECT_STREQ(e.what(), e.message.c_str());
        return e.message;
    }
}

// One input with its expected outcome. The last member just labels a failure and plays no part in
// the comparison; it points to string literals, which live as long as the program.
struct Row {
    std::string file;
    std::string message;  // "" : accepted
    const char* why;
};

void check(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // Adds the row's reason and the start of its file to a failure report. The cut at 200
        // bytes keeps the padded files of about 64 KiB out of the log; it counts bytes, so it may
        // split a Chinese character.
        SCOPED_TRACE(std::string(row.why) + ": " + row.file.substr(0, 200));
        // A non-fatal check lets the remaining rows run, so one run shows every row that a change
        // has affected.
        EXPECT_EQ(rejection(row.file), row.message);
    }
}

TEST(PetFileReader, BytesAndSyntax) {
    std::string nul = v1();
    // The NUL lands inside the key version, between r and s. The overload taking a count and a
    // character is needed because a C string would end at the NUL and insert nothing.
    nul.insert(5, 1, '\0');
    std::string big = v1();
    // The padding sits after the opening brace, where JSON ignores white space, so size is the
    // file's single fault. Adding maxBytes + 1 - size spaces gives exactly 65537 bytes; limit
    // below gets one byte less in total and must pass.
    big.insert(1, PetSkin::maxBytes + 1 - big.size(), ' ');
    std::string limit = v1();
    limit.insert(1, PetSkin::maxBytes - limit.size(), ' ');
    // Syntax is settled before content, so {} gets as far as the version rule. In the nesting row
    // the root object, patches array, patch, points array and point already use the five levels a
    // valid patch needs, and the extra bracket is the sixth. A raw NUL byte is a format fault,
    // while the escaped form parses and then fails as a colour.
    check({
        {big, msg::tooLarge, "65537 bytes"},
        {limit, "", "exactly 65536 bytes"},
        {nul, msg::format, "a NUL byte"},
        {v1(R"(,"eyes":"\u0000")"), msg::colour("eyes"), "an escaped NUL is no NUL byte"},
        {withName("\"T\xFFm\""), msg::format, "not UTF-8"},
        {withName("\"T\xC0\xAFm\""), msg::format, "overlong encoding"},
        {withName("\"T\xED\xA0\x80m\""), msg::format, "encoded surrogate"},
        {"", msg::format, "no bytes at all"},
        {"[]", msg::format, "an array"},
        {"\"cat\"", msg::format, "a string"},
        {"{\"version\":1", msg::format, "truncated"},
        {v1() + " x", msg::format, "text after the object"},
        {"```json\n" + v1() + "\n```", msg::format, "a code fence left in"},
        {"{\"version\":1,}", msg::format, "trailing comma in an object"},
        {v1(patches(patch("body") + ",\n  ")), msg::format, "trailing comma and a line break before ]"},
        {v1(R"(,"patches":[{"zone":"body","color":"#FFFFFF","points":[[[0]],[1,0],[0,1]]}])"), msg::format,
         "six levels of nesting"},
        {v1(R"(,"eyes":"#[[[[[[")"), msg::colour("eyes"), "brackets inside a string do not nest"},
        {"\xEF\xBB\xBF" + v1(), "", "a leading byte-order mark is accepted by the parser"},
        {"{}", msg::version, "empty object"},
    });
}

// The name limit counts characters, not bytes: 24 Chinese characters take 72 bytes in UTF-8 and
// are accepted, and a 25th is refused. White space is refused at either end but an ideographic
// space between words is fine, while line breaks and control characters are refused in the middle
// too.
TEST(PetFileReader, VersionMembersNameAndSpecies) {
    // The version must be written as an integer, so 2.0 and 1e0 fail although their values are
    // supported. 18446744073709551617 is 2 to the power 64 plus 1 and would wrap to 1 in an
    // unsigned 64-bit integer, so this row fails if the reader drops the high bits instead of
    // checking the range.
    check({
        {R"({"version":2.0,"name":"Tom","species":"cat","coat":"#333333"})", msg::version, "2.0 is no integer"},
        {R"({"version":1e0,"name":"Tom","species":"cat","coat":"#333333"})", msg::version, "1e0 is no integer"},
        {R"({"version":true,"name":"Tom","species":"cat","coat":"#333333"})", msg::version, "true is no integer"},
        {R"({"version":"1","name":"Tom","species":"cat","coat":"#333333"})", msg::version, "a string"},
        {R"({"version":3,"name":"Tom","species":"cat","coat":"#333333"})", msg::version, "version 3"},
        {R"({"version":-0,"name":"Tom","species":"cat","coat":"#333333"})", msg::version, "-0 is 0"},
        {R"({"version":18446744073709551617,"name":"Tom","species":"cat","coat":"#333333"})", msg::version,
         "beyond 64 bits"},
        {R"({"name":"Tom","species":"cat","coat":"#333333"})", msg::version, "missing"},
        {v1(R"(,"colour":"#333333")"), msg::unknownMember, "unknown member"},
        {v1(R"(,"eyeScale":1)"), msg::unknownMember, "a version-2 member in a version-1 file"},
        {v2(R"(,"eyeStyle":"round","eyeScale":1,"earScale":1,"bodyScale":1,"bodyWidth":1,"headScale":1)"
            R"(,"accessories":[],"play":{"rock":"tap"},"patches":[])"),
         "", "every version-2 member"},
        {withName("\"一二三四五六七八九十一二三四五六七八九十一二三四\""), "", "24 Chinese characters"},
        {withName("\"一二三四五六七八九十一二三四五六七八九十一二三四五\""), msg::name, "25 characters"},
        {withName("\"Tom\\u3000Cat\""), "", "interior ideographic space"},
        {withName("\"\""), msg::name, "empty"},
        {withName("\" Tom\""), msg::name, "leading space"},
        {withName("\"Tom\\u3000\""), msg::name, "trailing ideographic space"},
        {withName("\"Tom\\u0085\""), msg::name, "trailing next line"},
        {withName("\"T/m\""), msg::name, "slash"},
        {withName("\"T\\\\m\""), msg::name, "backslash"},
        {withName("\"T:m\""), msg::name, "colon"},
        {withName("\"T\\nm\""), msg::name, "line feed"},
        {withName("\"T\\u2028m\""), msg::name, "line separator"},
        {withName("\"T\\tm\""), msg::name, "tab (a control character)"},
        {withName("\"T\\u200Dm\""), msg::name, "zero-width joiner (format character)"},
        {withName("\"T\\u0000m\""), msg::name, "escaped NUL"},
        {withName("\".\""), msg::name, "reserved ."},
        {withName("\"..\""), msg::name, "reserved .."},
        {withName("\"白狗\""), msg::name, "reserved 白狗"},
        {withName("\"黑猫\""), msg::name, "reserved 黑猫"},
        {withName("\"白狗狗\""), "", "only the exact reserved names"},
        {withName("7"), msg::name, "a number"},
        {R"({"version":1,"species":"cat","coat":"#333333"})", msg::name, "missing"},
        {R"({"version":1,"name":"Tom","species":"monkey","coat":"#333333"})", msg::speciesV1, "monkey in v1"},
        {R"({"version":1,"name":"Tom","species":"bird","coat":"#333333"})", msg::speciesV1, "bird in v1"},
        {R"({"version":1,"name":"Tom","coat":"#333333"})", msg::speciesV1, "missing in v1"},
        {v2("", "monkey"), "", "monkey in v2"},
        {v2("", "Cat"), msg::speciesV2, "words are case sensitive"},
        {R"({"version":2,"name":"Tom","species":null,"coat":"#333333"})", msg::speciesV2, "null in v2"},
    });
}

// Both limits are inclusive: 24 patches and 8 accessories pass, and one more fails. The sentence
// for too many is also used when the member isn't an array or holds an element that isn't an
// object.
TEST(PetFileReader, ContainersAndPlay) {
    // Structural faults in play, an unknown key and a bad rock word share the general sentence,
    // while a wrong word for food, roll, air or pace names its key. A word that is known but
    // doesn't suit the species gets a third kind: yarn is a valid roll, yet it is refused for a
    // dog or monkey.
    check({
        {v1(R"(,"patches":{})"), msg::patches, "patches an object"},
        {v1(R"(,"patches":[1])"), msg::patches, "a patch that is no object"},
        {v1(patches(repeated(patch("head"), 25))), msg::patches, "25 patches"},
        {v1(patches(repeated(patch("head"), 24))), "", "24 patches"},
        {v2(R"(,"accessories":"collar")"), msg::accessories, "accessories a string"},
        {v2(R"(,"accessories":[[]])"), msg::accessories, "an accessory that is no object"},
        {v2(accessories(repeated(collar, 9))), msg::accessories, "9 accessories"},
        {v2(accessories(repeated(collar, 8))), "", "8 accessories"},
        {v2(R"(,"play":{})"), msg::play, "empty play"},
        {v2(R"(,"play":"fish")"), msg::play, "play a string"},
        {v2(R"(,"play":{"food":1})"), msg::play, "a value that is no string"},
        {v2(R"(,"play":{"toy":"ball"})"), msg::play, "unknown key"},
        {v2(R"(,"play":{"rock":"triple"})"), msg::play, "rock neither tap nor double"},
        {v2(R"(,"play":{"rock":"double"})"), "", "rock double"},
        {v2(R"(,"play":{"food":"cake"})"), msg::playValue("food"), "no food word"},
        {v2(R"(,"play":{"roll":"fish"})"), msg::playValue("roll"), "no roll word"},
        {v2(R"(,"play":{"air":"kite"})"), msg::playValue("air"), "no air word"},
        {v2(R"(,"play":{"pace":"fast"})"), msg::playValue("pace"), "no pace word"},
        {v2(R"(,"play":{"roll":"yarn"})", "dog"), msg::yarn, "yarn for a dog"},
        {v2(R"(,"play":{"roll":"yarn"})", "monkey"), msg::yarn, "yarn for a monkey"},
        {v2(R"(,"play":{"food":"fish"})", "dog"), msg::food, "a cat's food for a dog"},
        {v2(R"(,"play":{"food":"kibble"})", "monkey"), "", "kibble for anyone"},
        {v2(R"(,"play":{"roll":"ball"})", "dog"), "", "dog with its default ball"},
    });
}

// Repeats are found by counting members rather than by comparing keys, so a stray object causes
// the same message. A coat of {"a":1} adds one member too many and is reported as a duplicate,
// whereas {} adds none and goes on to fail the colour rule.
TEST(PetFileReader, MemberCount) {
    check({
        {R"({"version":1,"name":"Tom","species":"cat","coat":"#333333","coat":"#333333"})", msg::duplicate,
         "duplicated coat, both valid"},
        {R"({"version":1,"name":"Tom","species":"cat","coat":"#333333","\u0063oat":"#333333"})", msg::duplicate,
         "the same key spelt with an escape"},
        {v2(R"(,"play":{"pace":"gentle","pace":"gentle"})"), msg::duplicate, "duplicate inside play"},
        {v1(patches(patch("body", R"(,"zone":"body")"))), msg::duplicate, "duplicate inside a patch"},
        {v2(accessories(R"({"type":"collar","color":"#C8443A","color":"#C8443A"})")), msg::duplicate,
         "duplicate inside an accessory"},
        {v1(patches(patch("body", "", R"([{"x":1,"y":2},[100,0],[0,100]])"))), msg::duplicate,
         "a point written as an object"},
        {R"({"version":1,"name":"Tom","species":"cat","coat":{"a":1}})", msg::duplicate,
         "an object where a colour belongs"},
        {R"({"version":1,"name":"Tom","species":"cat","coat":{}})", msg::colour("coat"),
         "an empty object has no stray member"},
        {v2(patches(patch("body", R"(,"views":["fr:ont"])"))), msg::patchViews(1),
         "a colon inside a string does not count; the word fails its own rule"},
        {v1(R"(,"name2":{"a":1})"), msg::unknownMember, "unknown members are found before the count"},
    });
}

TEST(PetFileReader, Accessories) {
    // A valid collar in front moves the fault to the second accessory, so the message must say 2.
    // A reader that counted from 0, or that always named the first accessory, would fail these
    // rows.
    const std::string first = collar + ",";
    // A member that is present but null differs from one left out: a null side or accent is
    // refused, while a collar with neither is valid. Side on a bowtie is refused even with the
    // word both, although that is the value an accessory without side holds after decoding.
    check({
        {v2(accessories(first + R"({"type":"collar","color":"#C8443A","size":1})")), msg::accessoryUnknown(2),
         "unknown member"},
        {v2(accessories(first + R"({"type":"hat","color":"#C8443A"})")), msg::accessoryUnknown(2), "unknown type"},
        {v2(accessories(first + R"({"color":"#C8443A"})")), msg::accessoryUnknown(2), "no type"},
        {v2(accessories(first + R"({"type":"collar","color":"#C8443A","side":"left"})")), msg::accessorySide(2),
         "side on a collar"},
        {v2(accessories(R"({"type":"bowtie","color":"#C8443A","side":"both"})")), msg::accessorySide(1),
         "side on a bowtie even when both"},
        {v2(accessories(R"({"type":"earring","color":"#C8443A","side":"up"})")), msg::accessorySide(1),
         "an earring's side word"},
        {v2(accessories(R"({"type":"earring","color":"#C8443A","side":null})")), msg::accessorySide(1),
         "a null side is present"},
        {v2(accessories(R"({"type":"collar"})")), msg::accessoryColour(1), "no colour"},
        {v2(accessories(R"({"type":"collar","color":"#C8443A","accent":null})")), msg::accessoryAccent(1),
         "null accent"},
        {v2(accessories(R"({"type":"collar","color":"#C8443A","scale":1.36})")), msg::accessoryScale(1),
         "scale above the range"},
        {v2(accessories(R"({"type":"collar","color":"#C8443A","scale":true})")), msg::accessoryScale(1),
         "a boolean scale"},
        {v2(accessories(R"({"type":"collar","color":"#C8443A","scale":0.65})")), "", "scale at the lower bound"},
        {v2(accessories(R"({"type":"collar","color":"#C8443A","views":[]})")), msg::accessoryViews(1), "no views"},
        {v2(accessories(R"({"type":"collar","color":"#C8443A","views":["top"]})")), msg::accessoryViews(1),
         "unknown view"},
        {v2(accessories(R"({"type":"collar","color":"#C8443A","views":["side","side"]})")), msg::accessoryViews(1),
         "a repeated view"},
        {v2(accessories(R"({"type":"collar","color":"#C8443A","views":"front"})")), msg::accessoryViews(1),
         "views a string"},
    });
}

// A shirt patch depends on the accessories: the file needs a shirt, and the two must share a view.
// Leaving out views means all of them, so a patch with just front matches a plain shirt, and front
// with side matches back with side through the one view in common.
TEST(PetFileReader, Patches) {
    // A valid head patch goes first in some rows, so that the expected message has to carry the
    // number 2.
    const std::string first = patch("head") + ",";
    // Array length and distinct points are separate rules. Here 21 copies of [1,1] plus three
    // others make 24 points and pass with four distinct positions, while 22 copies make 25 and
    // fail. Area isn't tested: [0,0], [100,100] and [50,50] lie on one line and are accepted.
    // Coordinates must be written as integers, so 1.0 fails but -0 passes as 0.
    check({
        {v1(patches(patch("body", R"(,"views":["front"])"))), msg::patchUnsupported(1, 1), "views in version 1"},
        {v1(patches(first + patch("dorsal"))), msg::patchUnsupported(2, 1), "dorsal in version 1"},
        {v2(patches(first + patch("tail"))), msg::patchUnsupported(2, 2), "unknown zone"},
        {v2(patches(patch("body", R"(,"colour":"#FFFFFF")"))), msg::patchUnsupported(1, 2), "unknown member"},
        {v2(patches(R"({"color":"#FFFFFF","points":[[0,0],[100,0],[0,100]]})")), msg::patchUnsupported(1, 2),
         "no zone"},
        {v2(patches(patch("body", R"(,"views":["front","side","back","front"])"))), msg::patchViews(1),
         "four views"},
        {v2(patches(patch("dorsal", R"(,"views":["back"])"))), msg::patchDorsal(1), "dorsal with views"},
        {v2(patches(patch("shirt"))), msg::patchShirt(1), "shirt patch without a shirt"},
        {v2(patches(patch("shirt")) + accessories(collar)), msg::patchShirt(1), "a collar is no shirt"},
        {v2(patches(patch("shirt", R"(,"views":["front"])")) +
            accessories(R"({"type":"shirt","color":"#4F86C6","views":["back"]})")),
         msg::patchShirtViews(1), "no view in common"},
        {v2(patches(patch("shirt", R"(,"views":["front"])")) + accessories(shirt)), "", "a shirt in every view"},
        {v2(patches(patch("shirt", R"(,"views":["front","side"])")) +
            accessories(R"({"type":"shirt","color":"#4F86C6","views":["back","side"]})")),
         "", "one shared view is enough"},
        {v1(patches(R"({"zone":"body","color":"#FFFFFF"})")), msg::patchPoints(1), "no points"},
        {v1(patches(patch("body", "", "[[0,0],[100,0]]"))), msg::patchPoints(1), "two points"},
        {v1(patches(patch("body", "", "[" + repeated("[1,1]", 22) + ",[0,0],[5,5],[9,0]]"))), msg::patchPoints(1),
         "25 points"},
        {v1(patches(patch("body", "", "[" + repeated("[1,1]", 21) + ",[0,0],[5,5],[9,0]]"))), "",
         "24 points with repeats"},
        {v1(patches(patch("body", "", "[[0,0],[0,0],[100,100],[50,50]]"))), "", "three distinct of four"},
        {v1(patches(patch("body", "", "[[0,0],[0,0],[100,100]]"))), msg::patchPoints(1), "two distinct"},
        {v1(patches(patch("body", "", "[[-1,0],[100,0],[0,100]]"))), msg::patchPoints(1), "negative"},
        {v1(patches(patch("body", "", "[[101,0],[100,0],[0,100]]"))), msg::patchPoints(1), "above 100"},
        {v1(patches(patch("body", "", "[[0,0,0],[100,0],[0,100]]"))), msg::patchPoints(1), "three coordinates"},
        {v1(patches(patch("body", "", "[[0.5,1],[100,0],[0,100]]"))), msg::patchPoints(1), "a fraction"},
        {v1(patches(patch("body", "", "[[1.0,1],[100,0],[0,100]]"))), msg::patchPoints(1), "whole but floating"},
        {v1(patches(patch("body", "", "[[true,1],[100,0],[0,100]]"))), msg::patchPoints(1), "a boolean"},
        {v1(patches(patch("body", "", "[[-0,1],[100,0],[0,100]]"))), "", "-0 is the integer 0"},
        {v1(patches(patch("body", "", "[0,[100,0],[0,100]]"))), msg::patchPoints(1), "a point that is no array"},
        {v1(patches(R"({"zone":"body","color":"#FFF","points":[[0,0],[100,0],[0,100]]})")), msg::patchColour(1),
         "a three-digit colour"},
    });
}

// A colour is # followed by exactly six ASCII hex digits in either case. The coat is required, so
// leaving it out gives the colour message; the other colours may be absent, but once present even
// null is an error.
TEST(PetFileReader, ColoursStylesAndScales) {
    // The scale bounds are inclusive: 1.65 passes and 1.651 fails. An integer 1 is a valid scale
    // but true isn't, so booleans must not be converted to numbers. 1e400 is beyond the largest
    // double, about 1.8e308, and therefore stops in the parser with the format sentence before the
    // range of eyeScale is looked at.
    check({
        {R"({"version":1,"name":"Tom","species":"cat"})", msg::colour("coat"), "no coat"},
        {R"({"version":1,"name":"Tom","species":"cat","coat":"#d98e43"})", "", "lower case"},
        {R"({"version":1,"name":"Tom","species":"cat","coat":"D98E43"})", msg::colour("coat"), "no #"},
        {R"({"version":1,"name":"Tom","species":"cat","coat":"#D98E4"})", msg::colour("coat"), "five digits"},
        {R"({"version":1,"name":"Tom","species":"cat","coat":"#D98E431"})", msg::colour("coat"), "seven digits"},
        {R"({"version":1,"name":"Tom","species":"cat","coat":" #D98E43"})", msg::colour("coat"), "a space"},
        {R"({"version":1,"name":"Tom","species":"cat","coat":"#ＤＤ8E43"})", msg::colour("coat"),
         "full-width digits"},
        {R"({"version":1,"name":"Tom","species":"cat","coat":"#G98E43"})", msg::colour("coat"), "no hex digit"},
        {R"({"version":1,"name":"Tom","species":"cat","coat":14251587})", msg::colour("coat"), "a number"},
        {v1(R"(,"paws":"#12345")"), msg::colour("paws"), "paws"},
        {v1(R"(,"chest":"red")"), msg::colour("chest"), "chest"},
        {v1(R"(,"eyes":null)"), msg::colour("eyes"), "a present null is an error"},
        {v1(R"(,"nose":"#1234567")"), msg::colour("nose"), "nose"},
        {v1(R"(,"ears":1)"), msg::colour("ears"), "ears"},
        {v1(R"(,"tail":"")"), msg::colour("tail"), "tail"},
        {v1(R"(,"muzzle":"#12345X")"), msg::colour("muzzle"), "muzzle"},
        {v1(R"(,"earStyle":"folded")"), msg::earStyleV1, "folded needs version 2"},
        {v2(R"(,"earStyle":"big")"), msg::earStyleV2, "cat in version 2"},
        {v2(R"(,"earStyle":"folded")", "dog"), "", "folded dog"},
        {v2(R"(,"earStyle":"pointed")", "monkey"), msg::earStyleMonkey, "a monkey has round ears"},
        {v1(R"(,"earStyle":null)"), msg::earStyleV1, "null style"},
        {v1(R"(,"tailStyle":"bushy")"), msg::tailStyle, "tail style"},
        {v2(R"(,"eyeStyle":"wide")"), msg::eyeStyle, "eye style"},
        {v2(R"(,"earScale":1.65)"), "", "earScale at the upper bound"},
        {v2(R"(,"earScale":1.651)"), msg::earScale, "just above"},
        {v2(R"(,"earScale":true)"), msg::earScale, "a boolean"},
        {v2(R"(,"earScale":1)"), "", "an integer scale"},
        {v2(R"(,"earScale":"1")"), msg::earScale, "a string"},
        {v2(R"(,"bodyScale":0.74)"), msg::bodyScale, "bodyScale"},
        {v2(R"(,"bodyWidth":1.31)"), msg::bodyWidth, "bodyWidth"},
        {v2(R"(,"headScale":null)"), msg::headScale, "headScale null"},
        {v2(R"(,"eyeScale":0.49)"), msg::eyeScale, "eyeScale"},
        {v2(R"(,"eyeScale":1e400)"), msg::format, "out of double range: the parser refuses it"},
    });
}

// Two faults in one file: the earlier check speaks.
TEST(PetFileReader, FirstFaultWins) {
    // Together the rows fix the order of the checks: unsupported members come before the name, and
    // the patches container, play, duplicates, accessories, patches, colours, styles and scales
    // follow one another. Position in the file doesn't matter, since paws is reported even when a
    // faulty eyes is written before it. Moving a check changes the sentence a user sees for a file
    // with several faults, and a row here then fails.
    check({
        {R"({"version":1,"name":"T/m","species":"cat","coat":"#33"})", msg::name, "name before coat"},
        {R"({"version":1,"name":"T/m","species":"cat","coat":"#333333","eyeStyle":"round"})", msg::unknownMember,
         "an unsupported member before the name"},
        {v2(patches(patch("body", "", "[]")) + accessories(collar + "," + R"({"type":"hat","color":"#000000"})")),
         msg::accessoryUnknown(2), "every accessory before any patch"},
        {R"({"version":1,"name":"Tom","species":"cat","patches":[{"zone":"body","color":"#FFFFFF","points":[]}]})",
         msg::patchPoints(1), "patches before the coat"},
        {v2(R"(,"play":{"food":"cake","food":"fish"})"), msg::duplicate,
         "the parser keeps the later value; the duplicate is found after the play checks"},
        {v2(R"(,"play":{"food":"fish","food":"cake"})"), msg::playValue("food"), "play values before duplicates"},
        {v2(R"(,"coat":"#000000")" + accessories(R"({"type":"hat"})")), msg::duplicate,
         "duplicates before accessories"},
        {v1(R"(,"species":"dog")"), msg::duplicate, "a duplicate species passes the species check"},
        {v2(R"(,"patches":7,"play":{})"), msg::patches, "patches container before play"},
        {v1(patches(patch("body", "", "[[0,0],[1,1]]") + "," + patch("tail"))), msg::patchPoints(1),
         "the lowest-numbered faulty patch"},
        {v2(patches(R"({"zone":"body","color":"#FFFFFF","points":[],"views":[]})")), msg::patchViews(1),
         "a patch's views before its points"},
        {v1(R"(,"eyes":"#1","paws":"#1")"), msg::colour("paws"), "paws before eyes"},
        {v1(R"(,"chest":"#1","paws":"#1")"), msg::colour("paws"), "paws before chest"},
        {v1(R"(,"muzzle":"#1","tail":"#1")"), msg::colour("tail"), "tail before muzzle"},
        {v1(R"(,"muzzle":"#1","earStyle":"x")"), msg::colour("muzzle"), "colours before styles"},
        {v2(R"(,"eyeStyle":"x","tailStyle":"x")"), msg::tailStyle, "tail style before eye style"},
        {v2(R"(,"eyeStyle":"x","earScale":9)"), msg::eyeStyle, "styles before scales"},
        {v2(R"(,"eyeScale":9,"headScale":9)"), msg::headScale, "headScale before eyeScale"},
        {v2(R"(,"bodyWidth":9,"earScale":9)"), msg::earScale, "earScale first"},
    });
}

TEST(PetFileReader, AcceptedFileBecomesACompleteSkin) {
    // Roll, air, pace, the three styles and most scales are left out on purpose, so the
    // expectations below show what decode fills in for a monkey.
    const std::string text = R"({"version":2,"name":"Momo","species":"monkey","coat":"#8b5e3c","chest":"#E9C8A6",
        "play":{"food":"kibble","rock":"tap"},"bodyScale":0.8,
        "accessories":[{"type":"shirt","color":"#4F86C6","views":["front"]},{"type":"earring","color":"#F2C14E"}],
        "patches":[{"zone":"dorsal","color":"#6E4A2F","points":[[40,0],[60,0],[50,100]]},
                   {"zone":"body","color":"#E9C8A6","points":[[30,50],[70,50],[70,90],[30,90]]}]})";
    const PetSkin skin = PetSkin::decode(text);
    EXPECT_EQ(skin.version, 2);
    EXPECT_EQ(skin.name, "Momo");
    EXPECT_EQ(skin.species, PetSkin::Species::monkey);
    // The file gives food but not roll, air or pace; chestnut, leaf and gentle are filled in for
    // the monkey.
    EXPECT_EQ(skin.playbook, PetSkin::Playbook(PetSkin::Playbook::Food::kibble, PetSkin::Playbook::Roll::chestnut,
                                               PetSkin::Playbook::Air::leaf, PetSkin::Playbook::Pace::gentle));
    // The colour is stored as a number, so the lower-case #8b5e3c in the file and 0x8B5E3C here
    // are the same value.
    EXPECT_EQ(skin.coat, 0x8B5E3C);
    EXPECT_EQ(skin.chest, 0xE9C8A6);
    // A colour that the file leaves out stays empty instead of being replaced by a default, unlike
    // the styles and scales.
    EXPECT_EQ(skin.eyes, std::nullopt);
    EXPECT_EQ(skin.earStyle, "round");
    EXPECT_EQ(skin.tailStyle, "curl");
    EXPECT_EQ(skin.eyeStyle, "round");
    EXPECT_EQ(skin.bodyScale, 0.8);
    EXPECT_EQ(skin.earScale, 1);
    // A fatal check is needed before indexing: with fewer than two accessories the lines below
    // would read past the end of the vector.
    ASSERT_EQ(skin.accessories.size(), 2u);
    // The shirt ends up with side both and scale 1, though the file gives neither and may not give
    // a side for a shirt at all. Just the views come from the file as written.
    EXPECT_EQ(skin.accessories[0], (PetSkin::Accessory{"shirt", 0x4F86C6, std::nullopt, 1, "both",
                                                        std::vector<std::string>{"front"}}));
    EXPECT_EQ(skin.accessories[1].side, "both") << "an earring without side";
    ASSERT_EQ(skin.patches.size(), 2u);
    EXPECT_EQ(skin.patches[0].points, (std::vector<Point>{{40, 0}, {60, 0}, {50, 100}}));
    ASSERT_EQ(skin.bodyPaint.size(), 1u);
    // No patch in the file names these views. The entry is derived from the chest colour, so
    // bodyPaint isn't a copy of the patches list.
    EXPECT_EQ(skin.bodyPaint[0].views, (std::vector<std::string>{"front", "side"})) << "the chest bib";
    // The dorsal patch stays in patches and also appears here, while the body patch doesn't.
    // Comparing whole vectors catches an extra entry as well as a missing one.
    EXPECT_EQ(skin.backPaint.surface, std::vector<PetSkin::Patch>{skin.patches[0]}) << "the dorsal patch";

    const PetSkin cat = PetSkin::decode(v1());
    EXPECT_EQ(cat.earStyle, "pointed");
    EXPECT_EQ(cat.tailStyle, "long");
    // A file without play must give the same playbook as building one from the species alone, so
    // the two sources of defaults can't drift apart.
    EXPECT_EQ(cat.playbook, PetSkin::Playbook(PetSkin::Species::cat));
    EXPECT_EQ(PetSkin::decode(v1()), PetSkin::decode(v1())) << "two reads of one file are equal";
    EXPECT_EQ(PetSkin::decode(R"({"version":1,"name":"Tom","species":"cat","coat":"#abcdef"})").coat,
              PetSkin::decode(R"({"version":1,"name":"Tom","species":"cat","coat":"#ABCDEF"})").coat);
}

// Each colon outside a string counts as one member, at whatever depth: {"a":1,"b":{"c":2}} has a,
// b and c, so 3. The scan looks at punctuation alone, and plain arrays such as [1,2] give 0.
TEST(MemberCount, CountsColonsOutsideStrings) {
    // An empty optional means the layout is refused, which is different from a count of 0: empty
    // input has 0 members and is no error at this stage.
    struct Case { std::string bytes; std::optional<std::size_t> count; const char* why; };
    // In the row with the escaped backslash, the quote after the two backslashes closes the
    // string. A scan that took it for an escaped quote would stay inside the string, miss the
    // colon after b and return 1 instead of 2. A comma before a closing bracket is refused even
    // with a line feed, tab and space between them.
    const Case cases[] = {
        {"", 0, "empty input"},
        {R"({"a":1,"b":{"c":2}})", 3, "nested object members"},
        {R"({"a":"x:y\":z"})", 1, "colons and an escaped quote inside a string"},
        {R"({"a":"\\","b":1})", 2, "an escaped backslash ends before the quote"},
        {"[[[[[1]]]]]", 0, "depth 5"},
        {"[[[[[[1]]]]]]", std::nullopt, "depth 6"},
        {"[1,\n\t ]", std::nullopt, "comma, white space, bracket"},
        {"{\"a\":1 ,}", std::nullopt, "comma before a brace"},
        {"[1,2]", 0, "commas between values"},
        {"[\",\"]", 0, "a comma inside a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(countMembers(c.bytes), c.count);
    }
}

// Real files in a fresh folder; every case must return promptly, whatever sits at the path.
class PetFileLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Tests within one process use the same path, one after another.
        dir = fs::temp_directory_path() / ("quillbox-load-" + std::to_string(::getpid()));
        // A run that ended early may have left a folder under the same id. Clearing it first
        // matters because creating a link or FIFO fails if the name exists; remove_all accepts a
        // path that isn't there.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // GoogleTest calls this after a failed assertion or a skip in the test body as well. Symbolic
    // links are removed as links, so the /dev/null target isn't touched.
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before the path is returned and load opens the file. Binary mode keeps them
        // unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Does for load what rejection() does for decode. Again just PetSkin::Invalid is caught, so a
    // filesystem error that escaped from load would fail the test instead of counting as a
    // rejection.
    static std::string loadRejection(const Url& url) {
        try {
            (void)PetSkin::load(url);
            return "";
        } catch (const PetSkin::Invalid& e) {
            return e.message;
        }
    }

    fs::path dir;
};

TEST_F(PetFileLoad, ReadsOnlyLocalRegularFiles) {
    const fs::path good = write("cat.quillbox", v1());
    // The target is a valid pet file, so a refusal can come from the link alone and not from what
    // it leads to.
    fs::create_symlink(good, dir / "link.quillbox");
    fs::create_symlink("/dev/null", dir / "null.quillbox");
    fs::create_directory(dir / "x.quillbox");
    // Opening a FIFO for reading in the usual blocking way waits for a writer, and none comes
    // here. Load has to refuse it without waiting, or this test hangs.
    ASSERT_EQ(::mkfifo((dir / "p.quillbox").c_str(), 0600), 0);
    write("upper.QUILLBOX", v1());
    // The contents are valid, so the extension must be the reason for the refusal.
    write("cat.json", v1());
    write(".quillbox", v1());
    write("empty.quillbox", "");
    write("bad.quillbox", "[]");

    struct Case { Url url; std::string message; const char* why; };
    // The location rules have their own sentence, and faults in opening or reading share another.
    // For the embedded NUL, the length 22 is 12 + 1 + 9 bytes and has to be given, because the
    // literal would otherwise stop at the NUL. Passed on as a C string the path would also end
    // there and open the valid cat.quillbox. An empty file is unreadable to load, while decode
    // calls empty bytes a format fault.
    const Case cases[] = {
        {Url::file(good), "", "a plain pet file"},
        {Url::file(dir / "upper.QUILLBOX"), "", "upper-case extension"},
        {Url::remote(good), msg::wrongLocation, "not a file location"},
        {Url::file(dir / "cat.json"), msg::wrongLocation, "other extension"},
        {Url::file(dir / ".quillbox"), msg::wrongLocation, "a dot file has no extension"},
        {Url::file(dir / "link.quillbox"), msg::unreadable, "symbolic link to a valid file"},
        {Url::file(dir / "null.quillbox"), msg::unreadable, "symbolic link to a device"},
        {Url::file(dir / "x.quillbox"), msg::unreadable, "a directory"},
        {Url::file(dir / "p.quillbox"), msg::unreadable, "a FIFO with no writer"},
        {Url::file(dir / "missing.quillbox"), msg::unreadable, "nothing there"},
        {Url::file(dir / std::string("cat.quillbox\0.quillbox", 22)), msg::unreadable, "an embedded NUL"},
        {Url::file(dir / "empty.quillbox"), msg::unreadable, "an empty file: the read returns no data"},
        {Url::file(dir / "bad.quillbox"), msg::format, "decode's message passes through"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(loadRejection(c.url), c.message);
    }
    // Shows that load hands the file's bytes to the same rules as decode and changes nothing in
    // the result.
    EXPECT_EQ(PetSkin::load(Url::file(good)), PetSkin::decode(v1()));
}

TEST_F(PetFileLoad, SizeLimit) {
    std::string limit = v1();
    // This time the spaces follow the closing brace, where JSON also allows them. The file is
    // exactly 65536 bytes and passes; one more space in the next check makes it 65537.
    limit.append(PetSkin::maxBytes - limit.size(), ' ');
    EXPECT_EQ(loadRejection(Url::file(write("limit.quillbox", limit))), "");
    EXPECT_EQ(loadRejection(Url::file(write("over.quillbox", limit + " "))), msg::tooLarge);
}

TEST_F(PetFileLoad, DeviceIsRefused) {
    const fs::path device = dir / "null.quillbox";
    // Making a device node normally needs root privileges, so the test is skipped where the system
    // refuses. Here the device itself sits at the path, so a check for symbolic links isn't enough
    // to turn it away as it would be for the link to /dev/null above.
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node here";
    EXPECT_EQ(loadRejection(Url::file(device)), msg::unreadable);
}

}  // namespace
}  // namespace quillbox
