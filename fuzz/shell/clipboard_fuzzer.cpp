// Fuzzes the clipboard's code-fence cleaning in front of the pet file reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/pet_file_messages.h"
#include "shell/pet_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quillbox::PetSkin;
    static const std::set<std::string> messages = quillbox::testing::allDecodeMessages();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const PetSkin skin = quillbox::clipboardSkin(text);
        // What the fence held is a pet file on its own.
        if (!(PetSkin::decode(skin.encoded()) == skin)) std::abort();
    } catch (const PetSkin::Invalid& e) {
        if (!messages.count(e.message)) {
            std::fprintf(stderr, "unknown message: %s\n", e.message.c_str());
            std::abort();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped exception: %s\n", e.what());
        std::abort();
    }
    return 0;
}
