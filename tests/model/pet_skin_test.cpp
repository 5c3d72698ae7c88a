// The derived values of a pet description, the playbook defaults and the extension test.
#include "model/pet_skin.h"

#include <gtest/gtest.h>

namespace quillbox {
namespace {

using Playbook = PetSkin::Playbook;

// The channel weights add up to ten, so a grey of 80 gives 800. A sum below 980 gets the light ink
// 0xFFF9ED, anything from 980 up the dark 0x282020.
TEST(PetSkin, ContrastPicksLightInkBelowTheThreshold) {
    EXPECT_EQ(PetSkin::contrast(0x000000), 0xFFF9ED);
    EXPECT_EQ(PetSkin::contrast(0xFFFFFF), 0x282020);
    EXPECT_EQ(PetSkin::contrast(0x505050), 0xFFF9ED) << "grey 80: 800 < 980";
    EXPECT_EQ(PetSkin::contrast(0x626262), 0x282020) << "grey 98 sums to exactly 980, not below";
    EXPECT_EQ(PetSkin::contrast(0x0000FF), 0xFFF9ED) << "pure blue weighs little";
}

// The steps build on one skin, so their order matters: the coat stays 0x333333 and the white paws
// remain set to the end.
TEST(PetSkin, SocksMouthAndKind) {
    PetSkin skin;
    skin.coat = 0x333333;
    EXPECT_EQ(skin.socks(), std::nullopt) << "no paws colour";
    skin.paws = 0x333333;
    EXPECT_EQ(skin.socks(), std::nullopt) << "paws equal to the coat";
    skin.paws = 0xFFFFFF;
    EXPECT_EQ(skin.socks(), 0xFFFFFF);

    EXPECT_EQ(skin.mouth(), skin.edge()) << "without a muzzle the mouth ink is the outline ink";
    skin.muzzle = 0xFFFFFF;
    // The white muzzle calls for dark ink, while the outline still follows the dark coat and stays
    // light.
    EXPECT_EQ(skin.mouth(), 0x282020);
    EXPECT_EQ(skin.edge(), 0xFFF9ED);

    EXPECT_EQ(skin.kind(), PetKind::blackCat);
    skin.species = PetSkin::Species::dog;
    EXPECT_EQ(skin.kind(), PetKind::whiteDog);
    skin.species = PetSkin::Species::monkey;
    EXPECT_EQ(skin.kind(), PetKind::blackCat) << "a monkey follows the cat's rules";
}

// The writer leaves out a playbook equal to its species' default, so changing one of these changes
// the meaning of files already saved without it.
TEST(PetSkin, SpeciesDefaultPlaybooks) {
    EXPECT_EQ(Playbook(PetSkin::Species::cat),
              Playbook(Playbook::Food::fish, Playbook::Roll::yarn, Playbook::Air::bubbles, Playbook::Pace::playful));
    EXPECT_EQ(Playbook(PetSkin::Species::dog),
              Playbook(Playbook::Food::biscuit, Playbook::Roll::ball, Playbook::Air::bubbles, Playbook::Pace::playful));
    EXPECT_EQ(Playbook(PetSkin::Species::monkey),
              Playbook(Playbook::Food::banana, Playbook::Roll::chestnut, Playbook::Air::leaf, Playbook::Pace::gentle));
    EXPECT_EQ(Playbook(), Playbook(PetSkin::Species::cat));
}

TEST(PetSkin, RawWordsRoundTrip) {
    EXPECT_EQ(rawValue(PetSkin::Species::monkey), "monkey");
    EXPECT_EQ(speciesFromRaw("dog"), PetSkin::Species::dog);
    // The match is exact, including case.
    EXPECT_EQ(speciesFromRaw("Dog"), std::nullopt);
    EXPECT_EQ(foodFromRaw("kibble"), Playbook::Food::kibble);
    EXPECT_EQ(rawValue(Playbook::Roll::chestnut), "chestnut");
    EXPECT_EQ(airFromRaw("leaf"), Playbook::Air::leaf);
    EXPECT_EQ(paceFromRaw("gentle"), Playbook::Pace::gentle);
}

TEST(PetSkin, NamesCompareByCanonicalEquivalence) {
    PetSkin composed, decomposed;
    // The hex escapes end where they should because the letter after them, l, is not a hex digit.
    composed.name = "Am\xC3\xA9lie";     // é as one code point
    decomposed.name = "Ame\xCC\x81lie";  // e + combining acute
    EXPECT_EQ(composed, decomposed);
    decomposed.name = "Amelie";
    EXPECT_NE(composed, decomposed);
}

TEST(PetSkin, EqualityCoversScalesAndDerivedLayers) {
    PetSkin a, b;
    b.eyeScale = 1.1;
    EXPECT_NE(a, b);
    // Resetting b to a leaves just one difference for each check.
    b = a;
    b.backPaint.rear.push_back(PetSkin::Patch{"body", 1, {{0, 0}, {1, 0}, {0, 1}}, std::nullopt});
    EXPECT_NE(a, b) << "the derived layers take part";
    b = a;
    // Both sides hold NaN, so comparing the scales by their bits would wrongly call the skins
    // equal. NaN differs from itself under ==.
    b.earScale = std::nan("");
    a.earScale = std::nan("");
    EXPECT_NE(a, b) << "a NaN scale is never equal";
}

// None of these paths is created by the test, so the answer has to come from the URL alone: it
// must be a file URL whose last extension is quillbox, in any mix of case.
TEST(PetSkin, IsPackageLooksOnlyAtTheLocation) {
    struct Case { Url url; bool package; const char* why; };
    const Case cases[] = {
        {Url::file("/tmp/cat.quillbox"), true, "plain pet file"},
        {Url::file("/tmp/CAT.QUILLBOX"), true, "extension in upper case"},
        {Url::file("/tmp/no/such/dir/x.Quillbox"), true, "nothing on disk is looked at"},
        {Url::remote("/pets/cat.quillbox"), false, "a web address"},
        {Url::file("/tmp/cat.json"), false, "other extension"},
        {Url::file("/tmp/.quillbox"), false, "a dot file has no extension"},
        {Url::file("/tmp/cat.quillbox.json"), false, "only the last extension counts"},
        {Url::file("/tmp/quillbox"), false, "no extension at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PetSkin::isPackage(c.url), c.package);
    }
}

}  // namespace
}  // namespace quillbox
