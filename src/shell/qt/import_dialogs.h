// The open panel, the clipboard and the alerts of importing and removing pets, over Qt
// Widgets.
#pragma once

#include "shell/pet_import.h"

class QWidget;

namespace quillbox {

class QtImportDialogs final : public ImportDialogs {
public:
    // `parent` may be null: the dialogs are then top-level windows.
    explicit QtImportDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

    std::optional<Url> choosePetFile() override;
    std::optional<std::string> clipboardText() override;
    bool confirmImport(const ImportOffer& offer, const PetSkin& skin) override;
    bool confirmRemoval(const RemovalOffer& offer) override;
    void showProblem(const std::string& text) override;

private:
    QWidget* m_parent;
};

}  // namespace quillbox
