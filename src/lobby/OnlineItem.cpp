#include "lobby/OnlineItem.h"

#include "lobby/OnlineList.h"
#include "ui/Text.h"

OnlineItem::OnlineItem(const Protocol::OnlineList::Player &player, const QBrush &colour, const QFont &bold)
    : m_index(player.index), m_colour(colour), m_bold(player.marked ? std::optional<QFont>(bold) : std::nullopt)
{
    // Both are shown whole but for a rare name or level that is too long to lay out quickly.
    setText(0, Text::needsCut(player.name) ? Text::cutForDisplay(player.name) : player.name);
    setText(1, Text::needsCut(player.level) ? Text::cutForDisplay(player.level) : player.level);
}

QString OnlineItem::keyOf(qsizetype index)
{
    return u'O' + QString::number(index);
}

QVariant OnlineItem::data(int column, int role) const
{
    if (column == 0 && role == OnlineList::KeyRole)
        return keyOf(m_index);
    if (column == 0 && role == OnlineList::NameRole) {
        const auto *list = static_cast<const OnlineList *>(treeWidget());
        const QString full = list ? list->cutName(m_index) : QString();
        return full.isNull() ? text(0) : full;
    }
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
