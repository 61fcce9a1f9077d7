#pragma once

#include "session/Protocol.h"

#include <QBrush>
#include <QFont>
#include <QTreeWidgetItem>

#include <optional>

// An entry of the online list. Its key ("O" and the record's index), name colour and bold mark
// are answered by the item itself instead of being stored as item data: the list is rebuilt whole
// for every online-list message, thousands of entries at a time, and item data costs a list of
// roles per entry. A name or level too long to lay out quickly is shown cut; the list keeps the
// whole name of such an entry for the requests made on the player.
class OnlineItem : public QTreeWidgetItem
{
public:
    OnlineItem(const Protocol::OnlineList::Player &player, const QBrush &colour, const QFont &bold);

    QVariant data(int column, int role) const override;

    static QString keyOf(qsizetype index);

private:
    qsizetype m_index;
    QBrush m_colour;
    std::optional<QFont> m_bold;
};
