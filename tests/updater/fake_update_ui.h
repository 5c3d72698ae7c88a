// The alerts, answered from a script and recorded.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "updater/update_ui.h"

namespace quillbox::testing {

struct FakeUpdateUi final : UpdateUi {
    std::deque<int> answers;  // for each alert in turn; -1 (dismissed) once they run out
    std::vector<UpdateAlert> asked;
    std::vector<UpdateAlert> progress;
    int progressShown = 0;
    int progressHidden = 0;
    std::vector<std::string> opened;
    int terminated = 0;
    std::function<void()> onProgress;  // runs when the progress window appears

    void ask(const UpdateAlert& alert, std::function<void(int)> answer) override {
        asked.push_back(alert);
        int choice = -1;
        if (!answers.empty()) {
            choice = answers.front();
            answers.pop_front();
        }
        answer(choice);
    }
    void showProgress(const UpdateAlert& alert) override {
        progress.push_back(alert);
        ++progressShown;
        if (onProgress) onProgress();
    }
    void hideProgress() override { ++progressHidden; }
    void openUrl(const std::string& url) override { opened.push_back(url); }
    void terminate() override { ++terminated; }
};

}  // namespace quillbox::testing
