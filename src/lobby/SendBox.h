#pragma once

#include "session/Rules.h"

#include <QObject>

class Connection;
class QAction;
class QComboBox;
class QPushButton;

// The send box cboSend with its button btnSend ("Transmit"): every line typed there goes to the
// server as one command line. With "Auto Chat" on, ordinary lines become chat lines ("c " in
// front) and a leading "/" sends the rest as a command of its own. The drop-down keeps every
// line sent in this run, as it was typed (without the blanks around it).
class SendBox : public QObject
{
    Q_OBJECT

public:
    // Lines longer than this cannot be sent; the text itself is never cut.
    static constexpr int MaxLength = int(Rules::ChatLineLength);

    SendBox(QComboBox *cboSend, QPushButton *btnSend, QAction *autoChat, Connection &connection,
            QObject *parent = nullptr);

    void btnSend_Click();

private:
    void cboSend_Change(const QString &text);

    QComboBox *m_cboSend;
    QPushButton *m_btnSend;
    QAction *m_autoChat;
    Connection &m_connection;
};
