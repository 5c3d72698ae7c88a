// The settings window: the pet chooser, the size and activity controls, the portrait of
// the chosen pet with a line on its activity level, the management menu button, and the
// version button that checks for updates. It changes no setting itself: every control
// reports to the owner, which stores the change and refreshes the window.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/settings_model.h"
#include "shell/shell_host.h"
#include "updater/update_check.h"

namespace quillbox::shell {

// Two or more segments of which one is selected.
class SegmentedControl final : public QWidget {
public:
    SegmentedControl(const std::vector<QString>& labels, QWidget* parent);
    // -1 when none is selected.
    [[nodiscard]] int selectedSegment() const;
    void setSelectedSegment(int segment);
    [[nodiscard]] QAbstractButton* segment(int index) const;
    // Hears the segment the user clicked.
    void onChange(std::function<void(int)> changed) { changed_ = std::move(changed); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QButtonGroup group_;
    std::vector<QToolButton*> buttons_;
    std::function<void(int)> changed_;
};

class SettingsWindow final : public QDialog, public SettingsSurface {
public:
    // What the window uses of its owner. An empty function, or one that gives nothing,
    // stands for an owner that is gone: the controls then do nothing.
    struct Owner {
        std::function<void(SettingsControl, std::optional<int> segment, std::optional<ChooserPick> item)>
            changeSetting;
        std::function<QMenu*()> manageMenu;
        std::function<std::shared_ptr<UpdateCheck>()> updates;
    };

    // `version` is the running version text, if the bundle has one.
    // Laid out in points, shown at `scale` pixels a point (the desktop's scale).
    SettingsWindow(Owner owner, const std::optional<std::string>& version, double scale = 1);

    // Rebuilds the chooser and refreshes the portrait, both controls and the description.
    void update(const SettingsInput& input);
    void update(const SettingsState& state) override;
    // Shows the window in front with the keyboard.
    void present() override;

    void checkForUpdates();
    void showUpdateStatus(UpdateCheck::Status status);
    void openMenu();

    [[nodiscard]] QComboBox* chooser() const { return chooser_; }
    [[nodiscard]] SegmentedControl* sizePicker() const { return sizePicker_; }
    [[nodiscard]] SegmentedControl* activityPicker() const { return activityPicker_; }
    [[nodiscard]] QLabel* portrait() const { return portrait_; }
    [[nodiscard]] QPushButton* versionButton() const { return versionButton_; }
    [[nodiscard]] QLabel* updateStatus() const { return updateStatus_; }
    [[nodiscard]] QLabel* descriptionLabel() const { return descriptionLabel_; }
    [[nodiscard]] QPushButton* manage() const { return manage_; }
    [[nodiscard]] QPushButton* closeButton() const { return close_; }
    // The image the portrait shows, 240 x 240.
    [[nodiscard]] const QImage& portraitImage() const { return portraitImage_; }
    // How long a final status stays; 4 s unless a test shortens it.
    void setClearDelay(double seconds) { clearStatus_.setInterval(static_cast<int>(seconds * 1000)); }

private:
    void chose(int index);

    Owner owner_;
    double k_ = 1;  // pixels a point
    QComboBox* chooser_ = nullptr;
    SegmentedControl* sizePicker_ = nullptr;
    SegmentedControl* activityPicker_ = nullptr;
    QLabel* portrait_ = nullptr;
    QPushButton* versionButton_ = nullptr;
    QLabel* updateStatus_ = nullptr;
    QTimer clearStatus_;
    QLabel* descriptionLabel_ = nullptr;
    QPushButton* manage_ = nullptr;
    QPushButton* close_ = nullptr;
    std::vector<ChooserEntry> entries_;
    UpdateStatusLine status_;
    QImage portraitImage_;
};

}  // namespace quillbox::shell
