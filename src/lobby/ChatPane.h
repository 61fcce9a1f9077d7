#pragma once

#include "session/ChatLineKind.h"

#include <QPlainTextEdit>

class QAction;

// The chat pane rbMessages: every line the lobby shows, in the colours of its kind. The pane is
// never trimmed; only "Clear Window" empties it.
class ChatPane : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ChatPane(QWidget *parent = nullptr);

    // "Scroll Lock": while its mark is set, lines go to the caret instead of the end.
    void setScrollLockAction(QAction *scrollLock) { m_scrollLock = scrollLock; }

    // Any value outside the kinds is written like Black.
    void AddChatLine(const QString &text, ChatLineKind kind);

private:
    bool scrollLocked() const;
    void followEnd();

    QAction *m_scrollLock = nullptr;
};
