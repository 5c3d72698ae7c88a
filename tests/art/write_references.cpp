// Rewrites the reference pictures in tests/art/references from the drawing as it is now. Run it
// only when a change to the pets' look is intended, and look at the pictures before committing.
#include <cstdio>

#include "art/reference_table.h"

int main() {
    for (const auto& pet : quillbox::testing::referencePets()) {
        const std::string path = quillbox::testing::referencePath(pet);
        if (!quillbox::testing::referenceSheet(pet).save(QString::fromStdString(path), "PNG", 0)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
