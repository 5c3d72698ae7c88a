// The import dialogs as a test script sees them: the file the open panel "chooses", the
// clipboard's text, whether alerts are accepted, and what every alert said.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/pet_import.h"

namespace quillbox::testing {

struct FakeDialogs final : ImportDialogs {
    std::optional<Url> chosen;
    std::optional<std::string> clipboard;
    bool accept = true;
    std::vector<ImportOffer> offers;
    std::vector<RemovalOffer> removals;
    std::vector<std::string> problems;
    int panels = 0;
    std::function<void()> duringAlert;

    std::optional<Url> choosePetFile() override {
        ++panels;
        return chosen;
    }
    std::optional<std::string> clipboardText() override { return clipboard; }
    bool confirmImport(const ImportOffer& offer, const PetSkin&) override {
        offers.push_back(offer);
        if (duringAlert) duringAlert();
        return accept;
    }
    bool confirmRemoval(const RemovalOffer& offer) override {
        removals.push_back(offer);
        if (duringAlert) duringAlert();
        return accept;
    }
    void showProblem(const std::string& text) override { problems.push_back(text); }
};

}  // namespace quillbox::testing
