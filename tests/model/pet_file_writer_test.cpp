// Writing pet files: the exact bytes, and that every skin the reader makes reads back equal.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "model/pet_skin.h"

namespace quillbox {
namespace {

PetSkin fromFile(const std::string& name) {
    return PetSkin::load(Url::file(std::string(QUILLBOX_SOURCE_DIR) + "/examples/" + name));
}

// The skin has to come from the reader. One built by hand may hold values the writer leaves out,
// such as an eye scale of 1.1 on a version-1 skin, and would then come back unequal through no
// fault of the writer.
void expectRoundTrip(const PetSkin& skin) {
    const std::string bytes = skin.encoded();
    const PetSkin again = PetSkin::decode(bytes);
    EXPECT_EQ(again, skin) << bytes;
    EXPECT_EQ(again.encoded(), bytes) << "the writer is byte-stable";
}

// Only name and coat are set, yet the ear and tail styles are written too, from the defaults of a
// new skin. The keys stand in alphabetical order without spaces, so a new member has to be placed
// by its name.
TEST(PetFileWriter, VersionOneGoldenBytes) {
    PetSkin cat;
    cat.name = "X";
    cat.coat = 0x333333;
    EXPECT_EQ(cat.encoded(),
              R"({"coat":"#333333","earStyle":"pointed","name":"X","patches":[],"species":"cat","tailStyle":"long","version":1})");
    // The skin is decoded first, so that the comparison starts from what the reader makes and not
    // from the hand-built cat.
    expectRoundTrip(PetSkin::decode(cat.encoded()));

    // Version-2 fields of a version-1 skin are never written.
    cat.eyeScale = 1.1;
    cat.playbook.food = PetSkin::Playbook::Food::kibble;
    cat.accessories.push_back({"collar", 1, std::nullopt, 1, "both", std::nullopt});
    // A plain substring search is enough here, because no other key or value of this small file
    // contains these words.
    EXPECT_EQ(cat.encoded().find("eyeScale"), std::string::npos);
    EXPECT_EQ(cat.encoded().find("play"), std::string::npos);
    EXPECT_EQ(cat.encoded().find("accessories"), std::string::npos);
}

// The input leaves gaps on purpose. Missing members come out with their defaults, the unknown
// "rock" is dropped, and hex digits turn to upper case, so "#00000a" becomes "#00000A". A side is
// written for the earring but not for the collar, and the views keep the order of the file, here
// side before front.
TEST(PetFileWriter, VersionTwoGoldenBytes) {
    const PetSkin dog = PetSkin::decode(R"({"version":2,"name":"Bobo","species":"dog","coat":"#00000a",
        "play":{"food":"kibble","rock":"double"},"eyeStyle":"squint","bodyScale":0.8,
        "accessories":[{"type":"collar","color":"#C8443A"},
                       {"type":"earring","color":"#F2C14E","accent":"#ffffff","views":["front"]}],
        "patches":[{"zone":"head","color":"#A8744A","points":[[58,30],[76,28],[82,46]],"views":["side","front"]}]})");
    EXPECT_EQ(dog.encoded(),
              R"({"accessories":[{"color":"#C8443A","scale":1.0,"type":"collar"},)"
              R"({"accent":"#FFFFFF","color":"#F2C14E","scale":1.0,"side":"both","type":"earring","views":["front"]}],)"
              R"("bodyScale":0.8,"bodyWidth":1.0,"coat":"#00000A","earScale":1.0,"earStyle":"floppy","eyeStyle":"squint",)"
              R"("headScale":1.0,"name":"Bobo","patches":[{"color":"#A8744A","points":[[58,30],[76,28],[82,46]],)"
              R"("views":["side","front"],"zone":"head"}],)"
              R"("play":{"air":"bubbles","food":"kibble","pace":"playful","roll":"ball"},)"
              R"("species":"dog","tailStyle":"curl","version":2})");
    expectRoundTrip(dog);

    // Empty accessories and patches are still written as [], and the other scales are written even
    // at 1.0. Only the playbook and the eye scale vanish at their defaults.
    const PetSkin plain = PetSkin::decode(R"({"version":2,"name":"Bobo","species":"dog","coat":"#FFFFFF"})");
    EXPECT_EQ(plain.encoded(),
              R"({"accessories":[],"bodyScale":1.0,"bodyWidth":1.0,"coat":"#FFFFFF","earScale":1.0,)"
              R"("earStyle":"floppy","eyeStyle":"round","headScale":1.0,"name":"Bobo","patches":[],)"
              R"("species":"dog","tailStyle":"curl","version":2})")
        << "default playbook and eye scale 1 are left out";
}

TEST(PetFileWriter, ExamplesRoundTrip) {
    for (const char* name : {"cat.quillbox", "dog.quillbox", "monkey.quillbox"}) {
        SCOPED_TRACE(name);
        expectRoundTrip(fromFile(name));
    }
}

// A seeded source of valid pet files, covering both versions, every optional member and
// the full ranges, so that the writer meets values the examples never hold.
class PetFileSource {
public:
    // The seed alone does not fix the files on every toolchain, since std::shuffle may draw
    // differently in another standard library. To reproduce a failure elsewhere, take the file
    // text from the trace.
    explicit PetFileSource(std::uint64_t seed) : m_random(seed) {}

    // Writes the JSON by hand, in an order the writer would not use. The version is drawn first
    // because it decides what may follow: monkeys, folded and tufted ears, scales, accessories and
    // the dorsal and shirt zones are produced only for version 2.
    std::string next() {
        const int version = chance(2) ? 2 : 1;
        const std::string species = version == 2 ? pick({"cat", "dog", "monkey"}) : pick({"cat", "dog"});
        std::ostringstream out;
        // The accented name occurs both composed and with a combining accent. The two compare
        // equal as names but differ in bytes.
        out << R"({"version":)" << version << R"(,"name":")" << pick({"Tom", "小 桃", "Amélie", "Ame\u0301lie", "a"})
            << R"(","species":")" << species << R"(","coat":)" << colour();
        for (const char* key : {"eyes", "nose", "ears", "tail", "paws", "chest", "muzzle"}) {
            if (chance(2)) out << ",\"" << key << "\":" << colour();
        }
        if (species == "monkey") {
            if (chance(2)) out << R"(,"earStyle":"round")";
        } else if (chance(2)) {
            out << R"(,"earStyle":")" << (version == 2 ? pick({"pointed", "round", "floppy", "folded", "tufted"})
                                                        : pick({"pointed", "round", "floppy"}))
                << '"';
        }
        if (chance(2)) out << R"(,"tailStyle":")" << pick({"long", "short", "curl"}) << '"';
        // Remembers whether some accessory is a shirt, because the patches further down may use
        // the shirt zone only in that case.
        bool shirt = false;
        if (version == 2) {
            if (chance(2)) out << R"(,"eyeStyle":")" << pick({"round", "squint", "aloof"}) << '"';
            scale(out, "earScale", 0.55, 1.65);
            scale(out, "bodyScale", 0.75, 1.25);
            scale(out, "bodyWidth", 0.7, 1.3);
            scale(out, "headScale", 0.8, 1.2);
            scale(out, "eyeScale", 0.5, 1.2);
            if (chance(2)) {
                out << R"(,"play":{"pace":")" << pick({"gentle", "playful"}) << R"(","food":")"
                    << (chance(2) ? "kibble" : species == "cat" ? "fish" : species == "dog" ? "biscuit" : "banana")
                    << R"(","air":")" << pick({"bubbles", "leaf"}) << '"';
                if (species == "cat" && chance(2)) out << R"(,"roll":"yarn")";
                if (chance(3) == 0) out << R"(,"rock":"tap")";
                out << '}';
            }
            // Gives 0 to 8 accessories. With none, the member is either an empty array or missing
            // altogether, so the reader meets both forms; the patches below do the same with 0 to
            // 24.
            const int count = static_cast<int>(m_random() % 9);
            if (count || chance(2)) {
                out << R"(,"accessories":[)";
                for (int i = 0; i < count; ++i) {
                    const std::string type = pick({"collar", "earring", "bowtie", "shirt"});
                    shirt = shirt || type == "shirt";
                    out << (i ? "," : "") << R"({"type":")" << type << R"(","color":)" << colour();
                    if (chance(2)) out << R"(,"accent":)" << colour();
                    scale(out, "scale", 0.65, 1.35);
                    if (type == "earring" && chance(2)) out << R"(,"side":")" << pick({"left", "right", "both"}) << '"';
                    if (chance(2)) out << R"(,"views":)" << views();
                    out << '}';
                }
                out << ']';
            }
        }
        const int patches = static_cast<int>(m_random() % 25);
        if (patches || chance(2)) {
            out << R"(,"patches":[)";
            for (int i = 0; i < patches; ++i) {
                // "body" is listed twice to double its chance of being picked.
                std::string zone = version == 2 ? pick({"head", "body", "body", "dorsal", "shirt"}) : pick({"head", "body"});
                if (zone == "shirt" && !shirt) zone = "body";
                out << (i ? "," : "") << R"({"zone":")" << zone << R"(","color":)" << colour() << R"(,"points":[)";
                // Three corners that always differ, then repeats and strays.
                const int x = static_cast<int>(m_random() % 90);
                // With x from 0 to 89 the corners cannot coincide: the first two differ in y, and
                // the third has x = 100 while x + 10 ends at 99. For x = 89 they are (89,0),
                // (99,100) and (100,89).
                out << '[' << x << ",0],[" << x + 10 << ",100],[100," << x << ']';
                // Up to 21 further points, so a patch has 3 to 24 in all.
                const int more = static_cast<int>(m_random() % 22);
                for (int j = 0; j < more; ++j) out << ",[" << m_random() % 101 << ',' << m_random() % 101 << ']';
                out << ']';
                if (version == 2 && zone != "dorsal" && zone != "shirt" && chance(2)) out << R"(,"views":)" << views();
                out << '}';
            }
            out << ']';
        }
        out << '}';
        return out.str();
    }

private:
    // True once in n on average. Each call uses up a draw, so adding or removing one changes every
    // file after it.
    bool chance(int n) { return m_random() % static_cast<std::uint64_t>(n) == 0; }
    std::string pick(std::initializer_list<const char*> words) {
        return *(words.begin() + m_random() % words.size());
    }
    // Returns the colour with its quotes, so callers add none. The modulo keeps the value within
    // 24 bits, hence exactly six digits: nine characters and the terminator, which fit the buffer.
    std::string colour() {
        char text[16];
        std::snprintf(text, sizeof text, chance(2) ? "\"#%06x\"" : "\"#%06X\"",
                      static_cast<unsigned>(m_random() % 0x1000000));
        return text;
    }
    // Shuffling and then cutting to one, two or three entries gives any order without ever
    // repeating a view.
    std::string views() {
        std::vector<std::string> all{"front", "side", "back"};
        std::shuffle(all.begin(), all.end(), m_random);
        all.resize(1 + m_random() % 3);
        std::string list = "[";
        for (std::size_t i = 0; i < all.size(); ++i) list += (i ? ",\"" : "\"") + all[i] + '"';
        return list + "]";
    }
    void scale(std::ostringstream& out, const char* key, double lo, double hi) {
        if (chance(2)) return;
        // The top 53 bits times 2^-53 give an even spread from 0 up to but not including 1, so the
        // upper limit has to be chosen explicitly in the next line.
        const double u = static_cast<double>(m_random() >> 11) * 0x1.0p-53;
        const double v = chance(4) ? (chance(2) ? lo : hi) : lo + (hi - lo) * u;
        char text[40];
        // Seventeen significant digits bring back the same double. The limit 0.55 is printed as
        // 0.55000000000000004 and still reads as 0.55, not as something beyond it.
        std::snprintf(text, sizeof text, "%.17g", v);
        // The bare "1" is a number without a decimal point, which the writer gives back as 1.0. It
        // is valid for every member because all the ranges passed in contain 1.
        out << ",\"" << key << "\":" << (chance(5) ? std::string("1") : std::string(text));
    }

    std::mt19937_64 m_random;
};

TEST(PetFileWriter, GeneratedFilesRoundTrip) {
    PetFileSource source(20261231);
    for (int i = 0; i < 1000; ++i) {
        const std::string file = source.next();
        SCOPED_TRACE(file);
        PetSkin skin;
        try {
            skin = PetSkin::decode(file);
        } catch (const PetSkin::Invalid& e) {
            // FAIL leaves the test at once: a rejected file means that generator and reader
            // disagree on the rules, and there is no skin to check.
            FAIL() << "the generator wrote an invalid file: " << e.what();
        }
        expectRoundTrip(skin);
    }
}

}  // namespace
}  // namespace quillbox
