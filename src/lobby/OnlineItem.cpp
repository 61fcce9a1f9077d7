#include "lobby/OnlineItem.h"

#include "lobby/OnlineList.h"
#include "ui/Text.h"

OnlineItem::OnlineItem(const Protocol::OnlineList::Player &player, const QBrush &colour, const QFont &bold)
    : m_index(player.index), m_colour(colour), m_bold(player.marked ? std::optional<QFont>(bold) : std::nullopt)
{
    setText(0, Text::cutForDisplay(player.name));
    setText(1, Text::cutForDisplay(player.level));
    if (Text::needsCut(player.name))
        m_fullName = player.name;
}

QString OnlineItem::keyOf(qsizetype index)
{
    return u'O' + QString::number(index);
}

QVariant OnlineItem::data(int column, int role) const
{
    if (column == 0 && role == OnlineList::KeyRole)
        return keyOf(m_index);
    if (column == 0 && role == OnlineList::NameRole)
        return m_fullName.isNull() ? text(0) : m_fullName;
    if (column == 0 && role == Qt::ForegroundRole)
        return m_colour;
    // The name alone would leave a screen reader's listener without the level beside it.
    if (column == 0 && role == Qt::AccessibleTextRole)
        return QString(text(0) + QStringLiteral(", level ") + text(1));
    if (column == 1 && role == Qt::AccessibleTextRole)
        return QString(QStringLiteral("level ") + text(1));
    if (role == Qt::FontRole && m_bold)
        return *m_bold;
    return QTreeWidgetItem::data(column, role);
}
