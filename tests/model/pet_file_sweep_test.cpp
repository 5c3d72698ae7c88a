// A deterministic sweep of damaged pet files: every byte of each example deleted, doubled and
// replaced by JSON punctuation. Whatever the damage, only PetSkin::Invalid may come out, its
// message must be one the reader is known to give, and a file still accepted must survive
// the writer unchanged.
#include <gtest/gtest.h>

#include "model/pet_file_messages.h"
#include "model/pet_skin.h"

namespace quillbox {
namespace {

TEST(PetFileSweep, DamagedExamplesFailCleanlyOrRoundTrip) {
    const std::set<std::string> messages = testing::allDecodeMessages();
    for (const char* name : {"cat.quillbox", "dog.quillbox", "monkey.quillbox"}) {
        SCOPED_TRACE(name);
        // The compact form: every byte of it matters to the reader.
        const std::string base =
            PetSkin::load(Url::file(std::string(QUILLBOX_SOURCE_DIR) + "/examples/" + name)).encoded();
        std::vector<std::string> damaged;
        for (std::size_t i = 0; i < base.size(); ++i) {
            damaged.push_back(std::string(base).erase(i, 1));
            damaged.push_back(std::string(base).insert(i, 1, base[i]));
            for (const char c : {'"', ',', ':', '}', '0'}) {
                if (base[i] == c) continue;
                std::string replaced = base;
                replaced[i] = c;
                damaged.push_back(std::move(replaced));
            }
        }
        std::size_t accepted = 0;
        for (const std::string& bytes : damaged) {
            try {
                const PetSkin skin = PetSkin::decode(bytes);
                ++accepted;
                const std::string written = skin.encoded();
                const PetSkin again = PetSkin::decode(written);
                EXPECT_EQ(again, skin) << bytes;
                EXPECT_EQ(again.encoded(), written) << bytes;
            } catch (const PetSkin::Invalid& e) {
                EXPECT_TRUE(messages.count(e.message)) << e.message << "\n" << bytes;
            } catch (...) {
                ADD_FAILURE() << "something other than Invalid escaped for\n" << bytes;
            }
        }
        // Both outcomes must occur, or the sweep is not exercising what it claims to.
        EXPECT_GT(accepted, 0u);
        EXPECT_LT(accepted, damaged.size());
    }
}

}  // namespace
}  // namespace quillbox
