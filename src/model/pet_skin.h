// PetSkin: the description of a pet imported from a ".quillbox" pet file. Its name and
// species, colours (0xRRGGBB integers), ear, tail and eye styles, proportion scales, coat
// patches, accessories and Playbook (the food and toys it plays with), plus the two paint
// layers derived from the patches when the file is read.
//
// Only the reader (load, decode) produces a fully derived value; everyone else holds copies
// and treats the fields as read-only. The field defaults below are what the reader gives a
// version-1 cat that states nothing optional, so `PetSkin{}` with a name and a coat is a
// plain cat (its derived layers empty, as for a file without patches).
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/geometry.h"
#include "model/url.h"
#include "model/vocabulary.h"

namespace quillbox {

struct PetSkin {
    // ---- Nested types -------------------------------------------------------------------

    // Raw values "cat", "dog", "monkey"; the position (0, 1, 2) picks the playbook
    // defaults. The monkey exists only in version-2 files.
    enum class Species : std::uint8_t { cat = 0, dog = 1, monkey = 2 };

    // The pet's food, rolling toy, air toy and play tempo. Every raw value is the case name.
    struct Playbook {
        enum class Food : std::uint8_t { fish, biscuit, banana, kibble };
        enum class Roll : std::uint8_t { yarn, ball, chestnut };
        enum class Air : std::uint8_t { bubbles, leaf };
        enum class Pace : std::uint8_t { gentle, playful };

        Food food = Food::fish;
        Roll roll = Roll::yarn;
        Air air = Air::bubbles;
        Pace pace = Pace::playful;

        // The cat's defaults.
        constexpr Playbook() = default;
        constexpr Playbook(Food f, Roll r, Air a, Pace p) : food(f), roll(r), air(a), pace(p) {}
        // The species' defaults: the food and rolling toy follow the species' position, the
        // air toy is the leaf and the pace gentle exactly for the monkey.
        constexpr explicit Playbook(Species species)
            : food(static_cast<Food>(static_cast<int>(species))),
              roll(static_cast<Roll>(static_cast<int>(species))),
              air(species == Species::monkey ? Air::leaf : Air::bubbles),
              pace(species == Species::monkey ? Pace::gentle : Pace::playful) {}

        bool operator==(const Playbook&) const = default;

    private:
        friend struct PetSkin;
        // "food", "roll", "air", "pace" to the raw words: the keys the file's "play" object
        // may name, and what the writer emits there.
        [[nodiscard]] std::map<std::string, std::string> fields() const;
    };

    // One coat marking: a polygon in the 100 x 100 design square of its zone (x rightward,
    // y downward; whole numbers 0...100 when read from a file).
    struct Patch {
        std::string zone;                               // "head", "body"; version 2 also "shirt", "dorsal"
        int color = 0;
        std::vector<Point> points;                      // 3 to 24 corners, in file order
        std::optional<std::vector<std::string>> views;  // subset of "front", "side", "back"; absent: every view

        bool operator==(const Patch&) const = default;
    };

    // The body patches moved onto the pet's back, and what is painted in their place.
    struct BackPattern {
        std::vector<Patch> surface;   // reworked copies of recognised body patches, then the file's "dorsal" patches
        std::vector<Patch> portrait;  // unchanged body patches moved to the back (bands, stripe flanks)
        std::vector<Patch> rear;      // the back-view partners of side patches

        bool operator==(const BackPattern&) const = default;
    };

    struct Accessory {
        std::string type;                               // "collar", "earring", "bowtie", "shirt"
        int color = 0;
        std::optional<int> accent;
        double scale = 1;                               // 0.65 ... 1.35
        std::string side = "both";                      // "left", "right", "both"; always "both" but for an earring
        std::optional<std::vector<std::string>> views;  // absent: every view

        bool operator==(const Accessory&) const = default;
    };

    // The error of reading a pet file: one complete Chinese sentence (UTF-8) naming the first
    // problem found. what() is exactly the message; callers show it unchanged.
    struct Invalid : std::exception {
        std::string message;
        explicit Invalid(std::string text) : message(std::move(text)) {}
        const char* what() const noexcept override { return message.c_str(); }
    };

    // ---- Fields, in declaration order ---------------------------------------------------

    int version = 1;                  // the format version the skin was read from: 1 or 2
    std::string name;                 // 1 to 24 Unicode scalars; compared by canonical equivalence
    Species species = Species::cat;
    Playbook playbook;
    int coat = 0;                     // main fur colour
    std::optional<int> eyes;
    std::optional<int> nose;
    std::optional<int> ears;
    std::optional<int> tail;
    std::optional<int> paws;
    std::optional<int> chest;
    std::optional<int> muzzle;
    std::string earStyle = "pointed";  // "pointed", "round", "floppy", "folded", "tufted"
    std::string tailStyle = "long";    // "long", "short", "curl"
    std::string eyeStyle = "round";    // "round", "squint", "aloof"
    double earScale = 1;               // 0.55 ... 1.65
    double bodyScale = 1;              // 0.75 ... 1.25
    double bodyWidth = 1;              // 0.7 ... 1.3
    double headScale = 1;              // 0.8 ... 1.2
    double eyeScale = 1;               // 0.5 ... 1.2
    std::vector<Patch> patches;        // exactly as the file gave them, in file order
    std::vector<Patch> bodyPaint;      // derived: the body patches the drawing paints on the body
    BackPattern backPaint;             // derived: the patches moved to the back
    std::vector<Accessory> accessories;  // in file order, at most 8

    // ---- Constants ----------------------------------------------------------------------

    static constexpr std::string_view fileExtension = "quillbox";
    static constexpr std::size_t maxBytes = 65536;

    // ---- Derived values -----------------------------------------------------------------

    // The built-in pet whose drawing and animation rules the described pet follows.
    [[nodiscard]] PetKind kind() const { return species == Species::dog ? PetKind::whiteDog : PetKind::blackCat; }
    // An ink that reads on the given fill: light below a weighted channel mean of 98 of 255.
    [[nodiscard]] static constexpr int contrast(int color) {
        const int r = color >> 16, g = (color >> 8) & 0xFF, b = color & 0xFF;
        return 3 * r + 6 * g + b < 980 ? 0xFFF9ED : 0x282020;
    }
    // The paw colour when it differs from the coat.
    [[nodiscard]] std::optional<int> socks() const {
        if (paws && *paws != coat) return paws;
        return std::nullopt;
    }
    [[nodiscard]] int edge() const { return contrast(coat); }
    [[nodiscard]] int mouth() const { return contrast(muzzle ? *muzzle : coat); }

    // Names compare by canonical equivalence (NFC on both sides); everything else by value,
    // scales by IEEE equality, the derived layers included.
    bool operator==(const PetSkin& other) const;

    // ---- Reading and writing ------------------------------------------------------------

    // True for a file location whose path extension, lower-cased, is "quillbox". Touches nothing on disk.
    [[nodiscard]] static bool isPackage(const Url& url);
    // Reads one pet file from the local disk and decodes it. Throws Invalid only.
    [[nodiscard]] static PetSkin load(const Url& url);
    // Validates the bytes of a pet file already in memory. Throws Invalid only.
    [[nodiscard]] static PetSkin decode(std::string_view bytes);
    // The pet-file bytes of this skin: compact JSON with sorted keys, members equal to the
    // reader's defaults left out where the reader restores them; decode(encoded()) == *this.
    // Throws the JSON library's error only for text that is not UTF-8, which no skin the
    // reader made can hold.
    [[nodiscard]] std::string encoded() const;

    // ---- Derived paint layers -----------------------------------------------------------

    // The body patches the drawing paints on the body: mirrored paw-coloured socks and a
    // chest-coloured centre stripe dropped, a chest bib limited to the front and side views.
    [[nodiscard]] static std::vector<Patch> bodyLayers(const std::vector<Patch>& patches, int coat,
                                                       std::optional<int> chest, std::optional<int> paws);
    // Used by the reader after bodyLayers: moves the patches that belong on the pet's back out
    // of body and returns the back lists.
    [[nodiscard]] static BackPattern planBack(const std::vector<Patch>& patches, std::vector<Patch>& body);
};

// Raw words of the closed vocabularies, as the pet file writes them.
std::string_view rawValue(PetSkin::Species species);
std::string_view rawValue(PetSkin::Playbook::Food food);
std::string_view rawValue(PetSkin::Playbook::Roll roll);
std::string_view rawValue(PetSkin::Playbook::Air air);
std::string_view rawValue(PetSkin::Playbook::Pace pace);

std::optional<PetSkin::Species> speciesFromRaw(std::string_view raw);
std::optional<PetSkin::Playbook::Food> foodFromRaw(std::string_view raw);
std::optional<PetSkin::Playbook::Roll> rollFromRaw(std::string_view raw);
std::optional<PetSkin::Playbook::Air> airFromRaw(std::string_view raw);
std::optional<PetSkin::Playbook::Pace> paceFromRaw(std::string_view raw);

}  // namespace quillbox
