#include "lobby/OnlineList.h"

#include "lobby/OnlineItem.h"

#include "session/Rules.h"
#include "ui/Colours.h"
#include "ui/ContextKeys.h"
#include "ui/Text.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

OnlineList::OnlineList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lstOnline"));
    setColumnCount(2);
    setHeaderLabels({tr("Name"), tr("Level")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    // "Name" takes about two thirds of the list and "Level" the rest; the two always fit, so
    // the list never needs a horizontal scroll bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setMinimumSectionSize(8);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 88);
    // The award colours of the names, black among them, are made for a white list.
    Colours::setTextColours(this, Qt::black, Qt::white);
    setAccessibleName(tr("Players online"));
}

QColor OnlineList::AwardColour(int code)
{
    const Rules::Rgb rgb = Rules::nameColour(code);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

void OnlineList::ShowOnlineList(const Protocol::OnlineList &list)
{
    setUpdatesEnabled(false);
    clear();
    m_cutNames.clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(list.players.size());
    QFont bold = font();
    bold.setBold(true);
    // One brush per colour, shared by all entries of that colour, instead of one per entry.
    QList<std::pair<QRgb, QBrush>> brushes;
    auto brush = [&brushes](const QColor &colour) -> const QBrush & {
        for (const auto &known : brushes) {
            if (known.first == colour.rgba())
                return known.second;
        }
        brushes.append({colour.rgba(), QBrush(colour)});
        return brushes.last().second;
    };
    for (const Protocol::OnlineList::Player &player : list.players) {
        items.append(new OnlineItem(player, brush(AwardColour(player.colourCode)), bold));
        if (Text::needsCut(player.name))
            m_cutNames.insert(player.index, player.name);
    }
    addTopLevelItems(items);
    setUpdatesEnabled(true);
}

void OnlineList::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        Q_EMIT rightButtonReleased(event->globalPosition().toPoint());
}

void OnlineList::keyPressEvent(QKeyEvent *event)
{
    if (!ContextKeys::opensPopup(event)) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    requestPopup();
}

void OnlineList::contextMenuEvent(QContextMenuEvent *event)
{
    // The keyboard's request (Shift+F10 on Windows); the mouse's is the right button's release.
    event->accept();
    if (ContextKeys::opensPopup(event))
        requestPopup();
}

void OnlineList::requestPopup()
{
    // Under the middle of the entry, which stays in view.
    const QRect entry = visualRect(currentIndex());
    const QPoint at = entry.isValid() ? QPoint(entry.center().x(), entry.bottom()) : viewport()->rect().center();
    Q_EMIT popupKeyPressed(viewport()->mapToGlobal(at));
}
