#include "lobby/OnlineItem.h"

#include "lobby/OnlineList.h"

OnlineItem::OnlineItem(const OnlineEntry &entry, const QBrush &colour, const QFont &bold)
    : m_key(entry.key), m_colour(colour), m_bold(entry.marked ? std::optional<QFont>(bold) : std::nullopt)
{
    setText(0, entry.name);
    setText(1, entry.level);
}

QVariant OnlineItem::data(int column, int role) const
{
    if (column == 0 && role == OnlineList::KeyRole)
        return m_key;
    if (column == 0 && role == Qt::ForegroundRole)
        return m_colour;
    if (role == Qt::FontRole && m_bold)
        return *m_bold;
    return QTreeWidgetItem::data(column, role);
}
