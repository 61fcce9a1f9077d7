#include "lobby/SendBox.h"

#include "session/Connection.h"
#include "session/Protocol.h"
#include "ui/Text.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

SendBox::SendBox(QComboBox *cboSend, QPushButton *btnSend, QAction *autoChat, Connection &connection,
                 QObject *parent)
    : QObject(parent)
    , m_cboSend(cboSend)
    , m_btnSend(btnSend)
    , m_autoChat(autoChat)
    , m_connection(connection)
{
    // The line goes out as typed: no completion from the history, and Enter inserts nothing.
    m_cboSend->setCompleter(nullptr);
    m_cboSend->setInsertPolicy(QComboBox::NoInsert);

    connect(m_cboSend, &QComboBox::editTextChanged, this, &SendBox::cboSend_Change);
    connect(m_btnSend, &QPushButton::clicked, this, &SendBox::btnSend_Click);
    // Transmit is the default button: Enter in the send box presses it (click() does nothing
    // while the button is disabled).
    connect(m_cboSend->lineEdit(), &QLineEdit::returnPressed, m_btnSend, &QPushButton::click);
    cboSend_Change(m_cboSend->currentText());
}

void SendBox::cboSend_Change(const QString &text)
{
    m_btnSend->setEnabled(text.size() <= MaxLength);
}

void SendBox::btnSend_Click()
{
    QString text = m_cboSend->currentText();
    // Tested before the trimming: blanks alone go out as an empty line.
    if (text.isEmpty() || !m_connection.loggedIn())
        return;
    text = Text::trimSpaces(text);
    m_cboSend->setEditText(text);
    // The history keeps the line as the player typed it, so that a line picked from it again is
    // sent as first meant: a command stays a command, a chat line gets one "c " in front.
    const QString typed = text;
    if (m_autoChat->isChecked()) {
        if (text.startsWith(u'/'))
            text.remove(0, 1);
        else
            text.prepend(QStringLiteral("c "));
        m_cboSend->setEditText(text);
    }
    // The line goes out without the delimiter bytes.
    m_connection.SendServerMessage(Protocol::CommandLine{Protocol::withoutDelimiters(text)}.build());
    m_cboSend->addItem(typed);
    m_cboSend->clearEditText();
}
