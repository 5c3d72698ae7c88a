/*
 * Puts the questions of an import or a removal to the user, each in a modal dialog that has closed
 * by the time the method returns. The confirmations and the problem report fill an Alert, and a
 * confirmation compares its response with the place of the agreeing button. Reading the clipboard
 * opens no dialog.
 */
#include "shell/qt/import_dialogs.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QMimeDatabase>
#include <QTimer>

#include "shell/import_preview.h"
#include "shell/qt/alert.h"

namespace quillbox {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* petMimeType = "application/x-quillbox-pet";

}  // namespace

std::optional<Url> QtImportDialogs::choosePetFile() {
    // Qt's own dialog, the same on every desktop, so that the message row can be added.
    QFileDialog panel(m_parent, QString::fromUtf8(import_text::panelTitle));
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setLabelText(QFileDialog::Accept, QString::fromUtf8(import_text::panelPrompt));
    // The filter by type works only where the system's MIME database knows the type; elsewhere the
    // file name decides, in lower or upper case.
    if (QMimeDatabase().mimeTypeForName(QString::fromLatin1(petMimeType)).isValid()) {
        panel.setMimeTypeFilters({QString::fromLatin1(petMimeType)});
    } else {
        panel.setNameFilter(QStringLiteral("QUILLBOX (*.quillbox *.QUILLBOX)"));
    }
    // The message goes into a new row below the dialog's own grid, across all its columns. If the
    // layout is no grid, the dialog opens without it.
    if (auto* grid = qobject_cast<QGridLayout*>(panel.layout())) {
        auto* message = new QLabel(QString::fromUtf8(import_text::panelMessage), &panel);
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Runs once exec() has started its event loop; with the panel as context it cannot fire after
    // the panel is destroyed.
    QTimer::singleShot(0, &panel, [&panel] {
        panel.raise();
        panel.activateWindow();
    });
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) return std::nullopt;
    return Url::file(panel.selectedFiles().front().toStdString());
}

std::optional<std::string> QtImportDialogs::clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdString();
}

bool QtImportDialogs::confirmImport(const ImportOffer& offer, const PetSkin& skin) {
    Alert alert(m_parent);
    alert.setMessage(q(offer.message));
    alert.setInformative(q(offer.informative));
    alert.setPicture(importPreview(skin));
    alert.addButton(q(offer.acceptButton));
    alert.addButton(QString::fromUtf8(import_text::cancelButton));
    // The accepting button is added first and so answers 1000; cancelling answers 1001 and counts
    // as no.
    return alert.run() == Alert::firstButton;
}

bool QtImportDialogs::confirmRemoval(const RemovalOffer& offer) {
    Alert alert(m_parent);
    alert.setMessage(q(offer.message));
    alert.setInformative(q(offer.informative));
    // Cancel comes first here, which makes it the default, so Return does not remove anything. The
    // removing button is therefore 1001, and the comparison below depends on this order.
    alert.addButton(QString::fromUtf8(import_text::cancelButton));
    alert.addButton(QString::fromUtf8(import_text::removeButton));
    return alert.run() == Alert::firstButton + 1;
}

void QtImportDialogs::showProblem(const std::string& text) {
    Alert alert(m_parent);
    alert.setWarning(true);
    alert.setMessage(QString::fromUtf8(import_text::problemTitle));
    alert.setInformative(q(text));
    alert.addButton(QString::fromUtf8(import_text::problemButton));
    alert.run();
}

}  // namespace quillbox
