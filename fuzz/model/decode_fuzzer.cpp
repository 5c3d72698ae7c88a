// Fuzzes the pet file reader and writer together.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/pet_file_messages.h"
#include "model/pet_skin.h"

namespace {

// Aborting turns a failed check into a crash, which the fuzzer reports along with the input that
// caused it.
[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quillbox::PetSkin;
    // Built on the first call and kept, so later inputs don't pay for the set again.
    static const std::set<std::string> messages = quillbox::testing::allDecodeMessages();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const PetSkin skin = PetSkin::decode(bytes);
        const std::string written = skin.encoded();
        const PetSkin again = PetSkin::decode(written);
        // Both checks compare against the first decoded skin and its written form, not the raw
        // input, so a file may be laid out differently from the writer's own output.
        if (!(again == skin)) broken("read back differently", written);
        if (again.encoded() != written) broken("writer not byte-stable", written);
    } catch (const PetSkin::Invalid& e) {
        // Refusing an input is a normal result, provided the message is one of the listed ones.
        if (!messages.count(e.message)) broken("unknown message", e.message);
    } catch (const std::exception& e) {
        broken("escaped exception", e.what());
    }
    return 0;
}
