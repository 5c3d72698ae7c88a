// The desktop pet at run time: the one owner of the pet, its panels, the frame loop, the
// pointer and click handling, the toys, the menus and the settings. Every decision is
// made here; the host carries them out with the toolkit and the platform layer reports
// the desktop around it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art/food_art.h"
#include "art/raster.h"
#include "behaviour/pet.h"
#include "behaviour/pet_show.h"
#include "behaviour/pointer_wave.h"
#include "model/geometry.h"
#include "model/pet_skin.h"
#include "model/vocabulary.h"
#include "navigation/ledge.h"
#include "platform/desktop_services.h"
#include "play/prop.h"
#include "play/toy_layer_art.h"
#include "play/toy_play.h"
#include "rig/pose.h"
#include "shell/defaults.h"
#include "shell/pet_library.h"
#include "shell/pet_view.h"
#include "shell/power_state.h"
#include "shell/settings_control.h"
#include "shell/shell_host.h"

namespace quillbox {

class UpdateCheck;

class Desktop {
public:
    // Menu item tags.
    enum class Command : int { settings = 2, quit = 3, importFile = 4, importClipboard = 5, removePet = 6 };
    static std::optional<Command> commandFromRaw(int raw);

    struct Click {
        double time = 0;
        Point point;
        bool playing = false;
    };

    static constexpr const char* tooltip =
        "QUILLBOX · 长按半秒或双击宠物，选它喜欢的食物或玩具。\n"
        "双击窗内召唤，停住鼠标看它匍匐靠近。双击头顶让它跳起来挥爪。\n"
        "在身上来回移动鼠标抚摸，在旁边慢晃招手，快速来回晃动让它匍匐靠近。";

    // `defaults` may be null (no settings store); `library` null gives an empty library
    // that remembers no selection.
    Desktop(ShellHost& host, platform::DesktopServices& services, Defaults* defaults,
            std::unique_ptr<PetLibrary> library = nullptr);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // ---- Start-up and shutdown
    // False when there is no screen: the application is asked to end and nothing starts.
    bool startDesktop();
    void shutdown();
    // The power source changed: hour and battery reach the pet on the next frame.
    void powerChanged();
    // Makes the update checker on first use; without a maker there is none.
    void setUpdateMaker(std::function<std::shared_ptr<UpdateCheck>()> maker) { updateMaker_ = std::move(maker); }
    std::shared_ptr<UpdateCheck> updates();

    // ---- Frame loop and sampling
    void setFrameRate(int rate);
    void frame();
    void sampleWindow(double now);
    void observeWindows(const std::vector<Ledge>& sample, double now);
    void observeWindow(const std::optional<Ledge>& ledge, double now);
    void sampleAmbient(double now);
    void sampleRhythm(double now, const std::function<double()>& keyAge);
    void screenChanged();
    void hint(const std::string& text);

    // ---- Rendering
    void render();
    [[nodiscard]] bool hitsPet(Point p) const;
    // The pet panel's input: full while pressed, none while the pet crosses between windows
    // or reaches out, else its opaque pixels.
    void updateHit();
    [[nodiscard]] Point drawCenter() const;

    // ---- Pointer on the pet
    void beginDrag();
    void releasePet();
    void shortTap();
    void observeScroll(const ScrollEvent& event);
    void trackPointer(Point p, double now, std::uint32_t buttons, double scroll);
    // Carries the held pet: `target` is where its draw centre goes, `pointer` the pointer.
    void dragTo(Point target, Point pointer);
    // The status menu as a context menu on the pet.
    void popUpMenu(Point at);
    [[nodiscard]] double doubleClickInterval() const;
    [[nodiscard]] ShellHost& host() { return host_; }

    // ---- Clicks in other applications
    void globalClick(const platform::GlobalClick& click);
    void globalScroll(const platform::GlobalScroll& scroll);
    void windowClick(Point p, int count, std::uint32_t flags, double now, const std::function<bool()>& inWindow);
    void doubleClick(Point p, std::uint32_t flags, const std::function<bool()>& inWindow, bool continuing,
                     bool canPlay);
    [[nodiscard]] bool windowHit(Point p) const;
    void windowInteraction();

    // ---- Toys
    void selectProp(Prop prop);
    void stepProps(double dt, std::optional<Point> mouse);
    void renderProps();
    void cancelProps();
    void pauseTyping();
    [[nodiscard]] bool gesturesActive() const;
    [[nodiscard]] PetSkin::Playbook book() const;
    [[nodiscard]] PetShow::Model model() const;

    // ---- Palette
    void openPalette();
    void closePalette();
    [[nodiscard]] bool paletteVisible() const;

    // ---- Menus and settings
    void selected(int tag);
    // Makes the settings window on first use, refreshes it and brings it to the front.
    void openSettings();
    void changeSetting(SettingsControl sender, std::optional<int> segment,
                       std::optional<ChooserPick> item = std::nullopt);
    void refreshSettings();
    void menuWillOpen();
    void menuDidClose();
    // The management commands (import from a file or the clipboard, removal). Without a
    // handler they do nothing.
    void setManageHandler(std::function<void(Command)> handler) { manageHandler_ = std::move(handler); }

    // ---- Derived
    [[nodiscard]] PetKind kind() const;
    [[nodiscard]] const PetSkin* skin() const;
    [[nodiscard]] PetLibrary& library() { return *library_; }
    [[nodiscard]] double scale() const { return sizes[static_cast<std::size_t>(size)]; }

    // ---- State, in the order the rest of the shell knows it
    std::optional<Pet> pet;
    PetKind builtIn = PetKind::blackCat;
    PetView sprite;
    std::unique_ptr<Raster> raster;
    std::unique_ptr<Raster> foodArt;
    double paletteDeadline = 0;
    std::optional<ToyPlay> toy;
    std::optional<Prop> pendingProp;
    ToyLayerPicture toyLayer;    // the toy layer's bitmap
    std::vector<Rect> toyCuts;  // the windows in front, cut from it
    double toyRise = 0;
    Pose visiblePose;
    std::unique_ptr<Timer> timer;
    int frameRate = 0;
    double previous = 0;
    bool status = false;
    static constexpr double sizes[2] = {0.56, 0.8};
    int size = 1;
    bool paused = false;
    bool mouseMonitor = false;
    bool powerSource = false;
    double nextAmbientCheck = 0;
    double scrollDelta = 0;
    PointerWave wave;
    double lastPaint = -1;
    Point lastMouse;
    double nextSample = 0;
    double trackingUntil = 0;
    double lookingUntil = 0;
    std::optional<double> typingSince;
    double nextTypingCheck = 0;
    std::optional<Ledge> front;
    std::vector<Ledge> regularWindows;
    int hintID = 0;
    std::optional<Click> lastClick;

    // Starts the limited-power notification (which calls powerChanged); false when there
    // is none. Without it, hour and battery are still sampled every 30 s.
    std::function<bool()> startPowerWatch;

    // Power readings; the sysfs reader unless replaced (tests).
    std::function<std::optional<PowerState>()> powerReader = [] { return PowerState::current(); };

private:
    void setInput(platform::FloatingPanel::Input input);
    void renderBowl();
    [[nodiscard]] PaletteSurface* paletteIfAny() const { return palette_; }
    [[nodiscard]] Rect petFrame() const;

    ShellHost& host_;
    platform::DesktopServices& services_;
    Defaults* defaults_;
    std::unique_ptr<PetLibrary> library_;
    PaletteSurface* palette_ = nullptr;
    SettingsSurface* settings_ = nullptr;
    std::unique_ptr<Timer> hintReset_;
    std::function<std::shared_ptr<UpdateCheck>()> updateMaker_;
    std::shared_ptr<UpdateCheck> updates_;
    std::function<void(Command)> manageHandler_;
    // Deferred tasks hold this weakly: they do nothing once the desktop is gone.
    std::shared_ptr<Desktop*> alive_;
    // What the pet panel's picture was painted from, and the next frame's, kept so that
    // the check allocates nothing: the pose, the bitmap's pixels per point, the shift of
    // the cell against the panel's whole points (in units), the windows cut out of it (in
    // units), the kind and the look (the library's selection revision).
    struct PetPaint {
        Pose pose;
        double scale = 0;
        Point offset;
        PetKind kind = PetKind::blackCat;
        std::vector<Rect> cut;
        std::uint64_t look = 0;
    };
    std::optional<PetPaint> painted_;
    PetPaint nextPaint_;
    // What the bowl's picture was drawn from (its clock left out).
    struct ServedKey {
        PetSkin::Playbook::Food food;
        Serving serving;
        std::uint64_t look = 0;
    };
    std::optional<ServedKey> servedKey_;
    // The input written last, so that it is set only on a change.
    std::optional<platform::FloatingPanel::Input> input_;
};

}  // namespace quillbox
