// What the updater needs of the application's event loop. The desktop shell implements it
// over its own loop; the tests use a fake with a virtual clock.
#pragma once

#include <functional>

namespace quillbox {

class MainLoop {
public:
    virtual ~MainLoop() = default;
    // Runs `task` on the main thread once `seconds` have passed (0: as soon as possible).
    // May be called from any thread; tasks due at the same time run in the order given.
    virtual void after(double seconds, std::function<void()> task) = 0;
};

}  // namespace quillbox
