/*
 * Polls from the event loop for a modal message box, because the code that opens one usually
 * blocks in exec, whose nested loop still runs timers.
 */
#include "support/MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton answer, QObject *parent)
    : QObject(parent), m_answer(answer)
{
}

void MessageBoxAnswerer::arm(QMessageBox::StandardButton answer)
{
    m_answer = answer;
    m_armed = true;
    m_answered = false;
    QTimer::singleShot(10, this, &MessageBoxAnswerer::poll);
}

void MessageBoxAnswerer::poll()
{
    // Arming twice leaves two polls pending; the one that comes after the answer stops here.
    if (!m_armed)
        return;
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(10, this, &MessageBoxAnswerer::poll);
        return;
    }
    // Everything is recorded before the click, which closes the box.
    m_armed = false;
    m_text = box->text();
    m_title = box->windowTitle();
    m_icon = box->icon();
    m_buttons = box->standardButtons();
    m_format = box->textFormat();
    m_default = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
    ++m_count;
    m_answered = true;
    // A box without the wanted button is rejected, so the test cannot hang on it.
    if (QAbstractButton *button = box->button(m_answer))
        button->click();
    else
        box->reject();
}
