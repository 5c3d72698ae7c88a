// Renders the settings window and the food and toy palette to PNG files for review, on
// Qt's offscreen platform: <build>/shell-pictures/*.png. Exit status 1 when a file cannot
// be written.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QPainter>

#include <cstdio>
#include <string>

#include "model/url.h"
#include "shell/qt/play_palette.h"
#include "shell/qt/settings_window.h"

using namespace quillbox;
using namespace quillbox::shell;

namespace {

// Ends in a slash, so save() can append a bare file name.
const QString out = QString(QUILLBOX_BINARY_DIR) + "/shell-pictures/";
// One failed write clears this for good; the remaining pictures are still tried, and main() turns
// it into the exit status.
bool ok = true;

void save(const QImage& image, const char* name) {
    const QString path = out + name;
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.toUtf8().constData());
        ok = false;
        return;
    }
    std::printf("%s\n", path.toUtf8().constData());
}

// A null name keeps the one the file gave the skin.
PetSkin example(const char* file, const char* name) {
    PetSkin skin = PetSkin::load(Url::file(std::string(QUILLBOX_SOURCE_DIR) + "/examples/" + file));
    if (name) skin.name = name;
    return skin;
}

// The palette over a desktop-like backdrop, at twice its size.
QImage onBackdrop(const QImage& palette) {
    QImage image(palette.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x33, 0x66, 0xcc));
    QPainter p(&image);
    p.drawImage(0, 0, palette);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QImage::save() makes no directories; mkpath() makes the missing ones and succeeds when they
    // already exist.
    QDir().mkpath(out);

    const PetSkin nupo = example("cat.quillbox", "nupo");
    const PetSkin dog = example("dog.quillbox", nullptr);
    const PetSkin monkey = example("monkey.quillbox", nullptr);

    SettingsWindow window(SettingsWindow::Owner{}, std::string("1.4.2"));
    window.update({{{"A", &nupo}, {"B", &dog}, {"C", &monkey}}, std::nullopt, PetKind::blackCat, 1,
                   ActivityLevel::active});
    window.show();
    save(window.grab().toImage(), "settings-cat.png");
    // The window is refreshed rather than rebuilt, so state left over from the previous picture
    // would show here.
    window.update({{{"A", &nupo}, {"B", &dog}, {"C", &monkey}}, std::string("B"), PetKind::blackCat, 0,
                   ActivityLevel::quiet});
    window.showUpdateStatus(UpdateCheck::Status::failed);
    save(window.grab().toImage(), "settings-dog-failed.png");
    window.update({{{"C", &monkey}}, std::string("C"), PetKind::whiteDog, 1, ActivityLevel::active});
    window.showUpdateStatus(UpdateCheck::Status::checking);
    save(window.grab().toImage(), "settings-monkey-checking.png");
    SettingsWindow bare(SettingsWindow::Owner{}, std::nullopt);
    bare.update({{}, std::nullopt, PetKind::whiteDog, 1, ActivityLevel::active});
    bare.show();
    save(bare.grab().toImage(), "settings-no-version.png");

    double now = 10;
    // Far outside the screen, so that no choice is under the pointer.
    Point pointer{-5000, -5000};
    // The callbacks read now and pointer by reference: assigning to either is how the code below
    // drives the palette. Both are declared before the palette and so outlive it.
    PaletteEnvironment env{[&] { return now; }, [&] { return pointer; }, [] { return false; },
                           [] { return platform::ScreenMapping(Rect(0, 0, 1280, 800)); }};
    PlayPalette palette(env, [](int) {});
    const Rect screen(0, 0, 1280, 800);
    // Local points count y downwards from the palette's top edge, while the frame's y grows
    // upwards. With a frame whose minX is 600 and maxY 300, {39, 88} becomes {639, 212}. The frame
    // is read at each call, so call this only after present() has placed the palette.
    const auto at = [&](Point local) {
        return Point{palette.frame().minX() + local.x, palette.frame().maxY() - local.y};
    };

    // Mid-reveal, then at rest, then warm over each choice.
    palette.present(Rect(600, 60, 160, 160), screen);
    now += 0.12;
    palette.step();
    save(onBackdrop(palette.picture(2)), "palette-revealing.png");
    now += 0.5;
    palette.step();
    save(onBackdrop(palette.picture(2)), "palette-cat.png");
    const Point centres[] = {{39, 88}, {99, 61}, {159, 88}};
    const char* warm[] = {"palette-cat-warm-food.png", "palette-cat-warm-roll.png", "palette-cat-warm-air.png"};
    for (int tag = 0; tag < 3; ++tag) {
        pointer = at(centres[tag]);
        // Twelve frames of 1/60 s move the clock by 0.2 s in small steps instead of one jump.
        for (int i = 0; i < 12; ++i) {
            now += 1.0 / 60;
            palette.step();
        }
        save(onBackdrop(palette.picture(2)), warm[tag]);
    }
    pointer = {-5000, -5000};
    palette.dismiss();

    // The monkey's playbook, below a pet near the top right, shifted toward it.
    palette.setBook(monkey.playbook);
    // The pet spans x 1150 to 1310, 30 past the screen's right edge, and its top at 640 + 160 =
    // 800 touches the screen's top.
    palette.present(Rect(1150, 640, 160, 160), screen);
    now += 1;
    palette.step();
    pointer = at({39, 51});
    for (int i = 0; i < 12; ++i) {
        now += 1.0 / 60;
        palette.step();
    }
    save(onBackdrop(palette.picture(2)), "palette-monkey-below-shifted.png");
    palette.dismiss();

    palette.setBook(dog.playbook);
    pointer = {-5000, -5000};
    palette.present(Rect(-40, 60, 160, 160), screen);
    now += 1;
    palette.step();
    save(onBackdrop(palette.picture(2)), "palette-dog-left-edge.png");
    return ok ? 0 : 1;
}
