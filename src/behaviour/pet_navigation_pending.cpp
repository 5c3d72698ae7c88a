// Moves among windows whose full form comes with the rest of window navigation. Each one
// here already gives the answer it gives on a desktop with no windows, where there is
// nothing to go to; following a window that moves, jump planning, excursion planning, rim
// runs and window calls replace these bodies.
#include <algorithm>

#include "behaviour/pet.h"

namespace quillbox {

void Pet::pursueWindow() {
    // With no target window in the list the call ends.
    if (pursuit) interrupt(1);
}

void Pet::replayCue() {
    if (!buffered || !onSurface()) return;
    buffered = std::nullopt;
}

}  // namespace quillbox
