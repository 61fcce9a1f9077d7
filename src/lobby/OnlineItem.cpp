#include "lobby/OnlineItem.h"

#include "lobby/OnlineList.h"

OnlineItem::OnlineItem(const Protocol::OnlineList::Player &player, const QBrush &colour, const QFont &bold)
    : m_index(player.index), m_colour(colour), m_bold(player.marked ? std::optional<QFont>(bold) : std::nullopt)
{
    setText(0, player.name);
    setText(1, player.level);
}

QString OnlineItem::keyOf(qsizetype index)
{
    return u'O' + QString::number(index);
}

QVariant OnlineItem::data(int column, int role) const
{
    if (column == 0 && role == OnlineList::KeyRole)
        return keyOf(m_index);
    if (column == 0 && role == Qt::ForegroundRole)
        return m_colour;
    if (role == Qt::FontRole && m_bold)
        return *m_bold;
    return QTreeWidgetItem::data(column, role);
}
