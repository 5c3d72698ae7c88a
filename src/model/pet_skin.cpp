// The vocabulary words, equality and the extension test of PetSkin.
#include "model/pet_skin.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace quillbox {

namespace {

// NFC of a UTF-8 string; the bytes unchanged when they are not valid UTF-8 (a name read
// from a file always is).
std::string composed(const std::string& text) {
    utf8proc_uint8_t* out = nullptr;
    const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                            static_cast<utf8proc_ssize_t>(text.size()), &out,
                                            static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // A negative result is an error code, not a length, so it must never reach the size cast
    // below.
    if (n < 0) return text;
    // utf8proc_map allocates its result with malloc, so it goes back through free, even if
    // building the string throws.
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(out, &std::free);
    return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
}

bool sameName(const std::string& a, const std::string& b) {
    // Equal bytes settle it without normalising. Otherwise an "é" stored as one code point and one
    // stored as "e" plus a combining accent compose to the same bytes and match.
    return a == b || composed(a) == composed(b);
}

template <typename E, std::size_t N>
std::optional<E> fromWords(std::string_view raw, const std::string_view (&words)[N]) {
    // The match is exact and case-sensitive, and its index becomes the enumerator: "banana" sits
    // at 2, so it yields Food::banana.
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i] == raw) return static_cast<E>(i);
    }
    return std::nullopt;
}

// Each table must keep the order of its enum, because rawValue indexes by enumerator and fromWords
// casts the index back. Food and roll order also carries the species defaults: monkey is 2, which
// Playbook(Species) casts to banana and chestnut.
constexpr std::string_view speciesWords[] = {"cat", "dog", "monkey"};
constexpr std::string_view foodWords[] = {"fish", "biscuit", "banana", "kibble"};
constexpr std::string_view rollWords[] = {"yarn", "ball", "chestnut"};
constexpr std::string_view airWords[] = {"bubbles", "leaf"};
constexpr std::string_view paceWords[] = {"gentle", "playful"};

}  // namespace

// The value must be a named enumerator, as it indexes the table unchecked. The returned view
// points at static storage and never expires.
std::string_view rawValue(PetSkin::Species species) { return speciesWords[static_cast<int>(species)]; }
std::string_view rawValue(PetSkin::Playbook::Food food) { return foodWords[static_cast<int>(food)]; }
std::string_view rawValue(PetSkin::Playbook::Roll roll) { return rollWords[static_cast<int>(roll)]; }
std::string_view rawValue(PetSkin::Playbook::Air air) { return airWords[static_cast<int>(air)]; }
std::string_view rawValue(PetSkin::Playbook::Pace pace) { return paceWords[static_cast<int>(pace)]; }

std::optional<PetSkin::Species> speciesFromRaw(std::string_view raw) {
    return fromWords<PetSkin::Species>(raw, speciesWords);
}
std::optional<PetSkin::Playbook::Food> foodFromRaw(std::string_view raw) {
    return fromWords<PetSkin::Playbook::Food>(raw, foodWords);
}
std::optional<PetSkin::Playbook::Roll> rollFromRaw(std::string_view raw) {
    return fromWords<PetSkin::Playbook::Roll>(raw, rollWords);
}
std::optional<PetSkin::Playbook::Air> airFromRaw(std::string_view raw) {
    return fromWords<PetSkin::Playbook::Air>(raw, airWords);
}
std::optional<PetSkin::Playbook::Pace> paceFromRaw(std::string_view raw) {
    return fromWords<PetSkin::Playbook::Pace>(raw, paceWords);
}

std::map<std::string, std::string> PetSkin::Playbook::fields() const {
    return {{"food", std::string(rawValue(food))},
            {"roll", std::string(rawValue(roll))},
            {"air", std::string(rawValue(air))},
            {"pace", std::string(rawValue(pace))}};
}

// Written out by hand because the name needs sameName. A field added to PetSkin must be added here
// too, or skins differing only in it compare equal.
bool PetSkin::operator==(const PetSkin& o) const {
    return version == o.version && sameName(name, o.name) && species == o.species && playbook == o.playbook &&
           coat == o.coat && eyes == o.eyes && nose == o.nose && ears == o.ears && tail == o.tail &&
           paws == o.paws && chest == o.chest && muzzle == o.muzzle && earStyle == o.earStyle &&
           tailStyle == o.tailStyle && eyeStyle == o.eyeStyle && earScale == o.earScale &&
           bodyScale == o.bodyScale && bodyWidth == o.bodyWidth && headScale == o.headScale &&
           eyeScale == o.eyeScale && patches == o.patches && bodyPaint == o.bodyPaint &&
           backPaint == o.backPaint && accessories == o.accessories;
}

std::string Url::pathExtension() const {
    std::string text = path.generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    // For "/pets/x.quillbox/" the loop above drops the end slash, last becomes "x.quillbox" and
    // the result is "quillbox". Cutting at the slash first keeps a dot in a folder name from
    // counting.
    const std::size_t slash = text.rfind('/');
    const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    // Only the last dot counts, so "a.tar.gz" gives "gz", while "x." gives an empty text through
    // the substr below.
    if (dot == std::string::npos || dot == 0) return {};
    return last.substr(dot + 1);
}

bool PetSkin::isPackage(const Url& url) {
    if (!url.isFile) return false;
    std::string ext = url.pathExtension();
    // ASCII lower-casing suffices: no other character lower-cases to a letter of the extension.
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // fileExtension has to stay lower-case ASCII, since only the URL's side is folded.
    return ext == fileExtension;
}

}  // namespace quillbox
