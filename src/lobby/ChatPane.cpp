#include "lobby/ChatPane.h"

#include "session/ChatLineKind.h"
#include "ui/Colours.h"

#include <QAction>
#include <QColor>
#include <QStringTokenizer>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {

struct KindColours
{
    QColor name;
    QColor rest;
};

// Colours of the named kinds; every other kind is written in black as one piece.
bool namedKindColours(ChatLineKind kind, KindColours &out)
{
    switch (kind) {
    case ChatLineKind::Chat: out = {QColor(0, 0, 128), QColor(64, 64, 192)}; return true;
    case ChatLineKind::Announcement: out = {QColor(0, 128, 128), QColor(0, 164, 164)}; return true;
    case ChatLineKind::Admin: out = {QColor(128, 0, 255), QColor(168, 81, 255)}; return true;
    case ChatLineKind::Tell: out = {QColor(176, 0, 0), QColor(215, 0, 0)}; return true;
    case ChatLineKind::Team: out = {QColor(0, 140, 0), QColor(0, 183, 0)}; return true;
    case ChatLineKind::Pln: out = {QColor(64, 128, 128), QColor(78, 156, 156)}; return true;
    case ChatLineKind::Black: return false;
    }
    return false; // a value outside the kinds is written like Black
}

QTextCharFormat colourFormat(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

} // namespace

ChatPane::ChatPane(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("rbMessages"));
    // An undo stack would keep every inserted line a second time.
    setUndoRedoEnabled(false);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The line colours are made for a white pane.
    Colours::setTextColours(this, Qt::black, Qt::white);
    // Tab moves on to the next control instead of staying in the pane.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!scrollLocked())
            followEnd();
    });
}

bool ChatPane::scrollLocked() const
{
    return m_scrollLock && m_scrollLock->isChecked();
}

void ChatPane::followEnd()
{
    QTextCursor cursor = textCursor();
    if (!cursor.atEnd() || cursor.hasSelection()) {
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
    }
    ensureCursorVisible();
}

void ChatPane::AddChatLine(const QString &text, ChatLineKind kind)
{
    QTextCursor cursor = textCursor();
    if (!scrollLocked())
        cursor.movePosition(QTextCursor::End);
    // A selection (possible only under Scroll Lock) stays in front of the new text and takes the
    // new text's first colour.
    const QString selected = cursor.selectedText();

    // One edit for the whole line: the document lays the line out and signals the change once,
    // not once for each of its pieces.
    cursor.beginEditBlock();
    // Each line ends in a block break, the document's own line end.
    KindColours colours;
    const qsizetype colon = text.indexOf(u':');
    if (namedKindColours(kind, colours) && colon >= 0) {
        cursor.insertText(selected + text.left(colon + 1), colourFormat(colours.name));
        cursor.insertText(text.mid(colon + 1), colourFormat(colours.rest));
    } else if (namedKindColours(kind, colours)) {
        // A named line without ":" has no name part: all of it is the rest.
        cursor.insertText(selected + text, colourFormat(colours.rest));
    } else {
        cursor.insertText(selected + text, colourFormat(Qt::black));
    }
    cursor.insertBlock(QTextBlockFormat(), colourFormat(Qt::black));
    cursor.endEditBlock();
    setTextCursor(cursor);
}
