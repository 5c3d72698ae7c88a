// Renders the import and removal alerts to PNG files for review, on Qt's offscreen platform:
// <build>/shell-pictures/import-*.png. Exit status 1 when a file cannot be written.
#include <QApplication>
#include <QDir>

#include <cstdio>
#include <string>

#include "model/url.h"
#include "shell/import_preview.h"
#include "shell/pet_import.h"
#include "shell/qt/alert.h"

using namespace quillbox;

namespace {

// File names are appended to this directly, so the trailing slash has to stay.
const QString out = QString(QUILLBOX_BINARY_DIR) + "/shell-pictures/";
// Only ever cleared, never set back, so one failed write decides the exit status while the
// remaining pictures are still rendered.
bool ok = true;

// Grabs the alert without showing it, so texts, picture and buttons must be set before the call;
// its size is settled here.
void save(Alert& alert, const char* name) {
    alert.prepare();
    alert.adjustSize();
    const QString path = out + name;
    if (!alert.grab().toImage().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.toUtf8().constData());
        ok = false;
        return;
    }
    std::printf("%s\n", path.toUtf8().constData());
}

PetSkin example(const char* file) {
    return PetSkin::load(Url::file(std::string(QUILLBOX_SOURCE_DIR) + "/examples/" + file));
}

// The wording comes from comparing the skin with the library's pets, so the same skin can give a
// different picture with another library.
void confirmation(const PetSkin& skin, const PetLibrary& library, const char* name) {
    const ImportOffer offer = ImportOffer::make(library, skin);
    Alert alert;
    alert.setMessage(QString::fromStdString(offer.message));
    alert.setInformative(QString::fromStdString(offer.informative));
    alert.setPicture(importPreview(skin));
    alert.addButton(QString::fromStdString(offer.acceptButton));
    alert.addButton(QString::fromUtf8(import_text::cancelButton));
    save(alert, name);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Creates missing parent folders too; QImage::save creates none.
    QDir().mkpath(out);

    const PetLibrary empty(std::filesystem::path(), nullptr);
    confirmation(example("cat.quillbox"), empty, "import-cat.png");
    confirmation(example("dog.quillbox"), empty, "import-dog.png");
    confirmation(example("monkey.quillbox"), empty, "import-monkey.png");

    Alert removal;
    // The kind is the built-in pet the desktop goes back to, and its name appears in the
    // informative text.
    const RemovalOffer offer = RemovalOffer::make(PetLibrary::Entry{"", example("cat.quillbox")}, PetKind::blackCat);
    removal.setMessage(QString::fromStdString(offer.message));
    removal.setInformative(QString::fromStdString(offer.informative));
    // Cancel is added first here, whereas confirmation() adds the accepting button first.
    removal.addButton(QString::fromUtf8(import_text::cancelButton));
    removal.addButton(QString::fromUtf8(import_text::removeButton));
    save(removal, "import-removal.png");

    Alert problem;
    problem.setWarning(true);
    problem.setMessage(QString::fromUtf8(import_text::problemTitle));
    problem.setInformative(QString::fromUtf8(import_text::emptyClipboard));
    problem.addButton(QString::fromUtf8(import_text::problemButton));
    save(problem, "import-problem.png");
    return ok ? 0 : 1;
}
