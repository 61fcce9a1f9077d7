#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>

// Answers the next modal message box that opens: records its text, title and icon and presses
// the given button. Arm it before the action that opens the box.
class MessageBoxAnswerer : public QObject
{
    Q_OBJECT

public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok, QObject *parent = nullptr);

    // Starts watching; the box is answered as soon as it is the active modal widget.
    void arm(QMessageBox::StandardButton answer);
    void arm() { arm(m_answer); }

    bool answered() const { return m_answered; }
    int count() const { return m_count; }
    QString text() const { return m_text; }
    QString title() const { return m_title; }
    QMessageBox::Icon icon() const { return m_icon; }
    QMessageBox::StandardButtons buttons() const { return m_buttons; }
    QMessageBox::StandardButton defaultButton() const { return m_default; }
    Qt::TextFormat textFormat() const { return m_format; }

private:
    void poll();

    QMessageBox::StandardButton m_answer;
    bool m_armed = false;
    bool m_answered = false;
    int m_count = 0;
    QString m_text;
    QString m_title;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons m_buttons;
    QMessageBox::StandardButton m_default = QMessageBox::NoButton;
    Qt::TextFormat m_format = Qt::AutoText;
};
