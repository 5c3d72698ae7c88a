// A modal alert in the manner the management commands expect: a bold message, an
// informative text, an optional picture under them and buttons whose responses count from
// 1000 in the order they were added. The first button is the default for Return and sits
// rightmost; Escape or closing the window answers as the "取消" button when there is one, else
// as the first.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace quillbox {

class Alert : public QDialog {
public:
    static constexpr int firstButton = 1000;

    explicit Alert(QWidget* parent = nullptr);

    void setWarning(bool warning);
    void setMessage(const QString& text);
    void setInformative(const QString& text);
    void setPicture(const QImage& image);
    void addButton(const QString& title);

    // Lays the buttons out (once); run() does it, pictures of the alert need it first.
    void prepare();
    // Runs the alert modally and returns the response of the button that ended it.
    int run();

    [[nodiscard]] QStringList buttonTitles() const;
    [[nodiscard]] QPushButton* button(int index) const;

    void reject() override;

private:
    void layOut();
    [[nodiscard]] int cancelResponse() const;

    QLabel* m_icon;
    QLabel* m_message;
    QLabel* m_informative;
    QLabel* m_picture;
    std::vector<QPushButton*> m_buttons;
    int m_response = firstButton;
    bool m_laidOut = false;
};

}  // namespace quillbox
