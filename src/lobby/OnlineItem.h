#pragma once

#include "session/ClientView.h"

#include <QBrush>
#include <QFont>
#include <QTreeWidgetItem>

#include <optional>

// An entry of the online list. Its key, name colour and bold mark are answered by the item itself
// instead of being stored as item data: the list is rebuilt whole for every online-list message,
// thousands of entries at a time, and item data costs a list of roles per entry.
class OnlineItem : public QTreeWidgetItem
{
public:
    OnlineItem(const OnlineEntry &entry, const QBrush &colour, const QFont &bold);

    QVariant data(int column, int role) const override;

private:
    QString m_key;
    QBrush m_colour;
    std::optional<QFont> m_bold;
};

