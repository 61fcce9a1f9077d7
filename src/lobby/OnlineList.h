#pragma once

#include "session/Protocol.h"

#include <QHash>
#include <QTreeWidget>

// The list lstOnline of players online, replaced as a whole by every online-list message. A
// marked entry is shown in bold. Screen readers read an entry as its name and level.
class OnlineList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit OnlineList(QWidget *parent = nullptr);

    void ShowOnlineList(const Protocol::OnlineList &list);

    // The whole name of the entry of the record's index when the entry shows it cut, else null.
    QString cutName(qsizetype index) const { return m_cutNames.value(index); }

    // The colour of a player's name by its colour code; black for anything that is not one of 1..8.
    static QColor AwardColour(int code);

    // The key of an entry ("O" and the record's index).
    static constexpr int KeyRole = Qt::UserRole;
    // The player's whole name, which the first column may show cut.
    static constexpr int NameRole = Qt::UserRole + 1;

Q_SIGNALS:
    // The right mouse button was released over the list.
    void rightButtonReleased(const QPoint &globalPos);
    // The Menu key or Shift+F10 was pressed in the list; the position is the current entry's.
    void popupKeyPressed(const QPoint &globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Asks for the players' pop-up at the current entry.
    void requestPopup();

    // Record index to whole name, for the entries of the list shown whose names are shown cut:
    // kept apart so that no other entry carries a copy of its name.
    QHash<qsizetype, QString> m_cutNames;
};
