// A critically damped spring, stepped exactly (not integrated), so any frame time gives the
// same motion as the closed form.
#pragma once

namespace quillbox {

struct Spring {
    double x = 0;  // position
    double v = 0;  // velocity

    // One exact step of length dt toward target with angular frequency omega; dt = 0 leaves
    // the spring where it is.
    void track(double target, double omega, double dt);

    bool operator==(const Spring&) const = default;
};

}  // namespace quillbox
