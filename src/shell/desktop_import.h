// The desktop around an import or removal: paused while the dialogs are up, the new pet
// drawn at once, the windows sampled again afterwards.
#pragma once

#include "shell/desktop.h"
#include "shell/pet_import.h"

namespace quillbox {

class DesktopImportDesk final : public ImportDesk {
public:
    explicit DesktopImportDesk(Desktop& desktop) : m_desktop(desktop) {}

    [[nodiscard]] bool ready() const override { return m_desktop.status; }
    [[nodiscard]] PetKind builtIn() const override { return m_desktop.builtIn; }
    void beginCommand() override;
    void endCommand() override;
    void petChanged() override;
    void hint(const std::string& text) override { m_desktop.hint(text); }
    void defer(std::function<void()> task) override { m_desktop.host().defer(std::move(task)); }

private:
    Desktop& m_desktop;
};

}  // namespace quillbox
