// The food and toy palette as a floating panel: it shows the model's pictures, moves to
// where the model places it, animates at 60 frames a second while shown, and takes
// clicks only while the pointer is on one of its round choices.
#pragma once

#include <QImage>
#include <QTimer>

#include <functional>
#include <optional>

#include "model/geometry.h"
#include "model/pet_skin.h"
#include "platform/desktop_services.h"
#include "platform/floating_panel.h"
#include "platform/screen_mapping.h"
#include "shell/play_palette_model.h"
#include "shell/shell_host.h"

namespace quillbox::shell {

// What the palette reads of the desktop around it.
struct PaletteEnvironment {
    std::function<double()> uptime;
    std::function<Point()> pointer;  // global
    std::function<bool()> reduceMotion;
    std::function<platform::ScreenMapping()> mapping;

    static PaletteEnvironment of(platform::DesktopServices& services);
};

class PlayPalette final : public platform::FloatingPanel, public PaletteSurface {
public:
    // `onPick` hears the tag of every choice the user makes, after the palette closed.
    PlayPalette(PaletteEnvironment environment, std::function<void(int tag)> onPick);

    [[nodiscard]] bool shown() const { return model_.visible(); }
    [[nodiscard]] bool visible() const override { return model_.visible(); }
    [[nodiscard]] Rect frame() const override { return model_.frame(); }
    [[nodiscard]] const PlayPaletteModel& model() const { return model_; }
    [[nodiscard]] const PetSkin::Playbook& book() const { return model_.book(); }
    // A different playbook re-labels and redraws the choices; the same one does nothing.
    void setBook(const PetSkin::Playbook& book) override;
    // Opens the palette beside `anchor` (the pet panel's frame) inside `screen`, or only
    // moves it when it is shown already.
    void present(const Rect& anchor, const Rect& screen) override;
    void dismiss() override;

    // The palette's current picture at `scale` pixels per point.
    [[nodiscard]] QImage picture(double scale = 1) const;
    // One animation step now (the timer's work).
    void step();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void redraw();
    void setActive(bool active);
    [[nodiscard]] double pixelsPerPoint() const;
    // A mouse event's position in the palette's points.
    [[nodiscard]] Point local(const QMouseEvent* event) const;

    PaletteEnvironment env_;
    std::function<void(int)> pick_;
    PlayPaletteModel model_;
    QTimer timer_;
    std::optional<int> pressed_;
};

}  // namespace quillbox::shell
