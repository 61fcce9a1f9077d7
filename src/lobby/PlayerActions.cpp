#include "lobby/PlayerActions.h"

#include "lobby/IgnoreList.h"
#include "lobby/OnlineList.h"
#include "session/Connection.h"
#include "session/Protocol.h"
#include "ui/ContextKeys.h"
#include "ui/Dialogs.h"
#include "windows/frmStats.h"

#include <QAction>
#include <QMenu>

PlayerActions::PlayerActions(OnlineList *lstOnline, QMenu *mnuWarMenu, const Items &items, Connection &connection,
                             std::function<frmStats *()> loadStats, QWidget *window)
    : QObject(window)
    , m_list(lstOnline)
    , m_menu(mnuWarMenu)
    , m_connection(connection)
    , m_loadStats(std::move(loadStats))
    , m_window(window)
    , m_ignoreItem(items.mnuIgnore)
{
    setObjectName(QStringLiteral("PlayerActions"));
    connect(m_list, &OnlineList::rightButtonReleased, this, &PlayerActions::lstOnline_RightButtonReleased);
    connect(m_list, &OnlineList::popupKeyPressed, this, &PlayerActions::lstOnline_PopupKeyPressed);
    connect(items.mnuAttack, &QAction::triggered, this, &PlayerActions::mnuAttack_Click);
    connect(items.mInfo, &QAction::triggered, this, &PlayerActions::mInfo_Click);
    connect(items.mAlliance, &QAction::triggered, this, &PlayerActions::mAlliance_Click);
    if (m_ignoreItem) {
        connect(m_ignoreItem, &QAction::triggered, this, &PlayerActions::mnuIgnore_Click);
        m_ignoreItem->setEnabled(false);
    }
}

void PlayerActions::setIgnoreList(IgnoreList *list, std::function<QString()> ownName)
{
    m_ignoreList = list;
    m_ownName = std::move(ownName);
    showIgnoreItem();
}

bool PlayerActions::isOwnName(const QString &name) const
{
    return m_ownName && name.compare(m_ownName(), Qt::CaseInsensitive) == 0;
}

void PlayerActions::showIgnoreItem()
{
    if (!m_ignoreItem)
        return;
    const bool ignored = m_ignoreList && m_ignoreList->contains(SelectedUser);
    m_ignoreItem->setText(tr(ignored ? StopIgnoringCaption : IgnoreCaption));
    // The player's own name cannot be ignored; a name on the list can always be taken off it.
    m_ignoreItem->setEnabled(m_ignoreList && !SelectedUser.isEmpty() && (ignored || !isOwnName(SelectedUser)));
}

void PlayerActions::mnuIgnore_Click()
{
    if (!m_ignoreList || SelectedUser.isEmpty())
        return;
    if (m_ignoreList->contains(SelectedUser))
        m_ignoreList->remove(SelectedUser);
    else if (!isOwnName(SelectedUser))
        m_ignoreList->add(SelectedUser);
    showIgnoreItem();
}

bool PlayerActions::pickSelectedUser()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return false;
    // The whole name, not the one shown: a long name is shown cut.
    SelectedUser = selected.first()->data(0, OnlineList::NameRole).toString();
    showIgnoreItem();
    return true;
}

void PlayerActions::lstOnline_RightButtonReleased(const QPoint &globalPos)
{
    // The list's selection, not the entry under the mouse; the press has selected it already.
    if (pickSelectedUser())
        m_menu->popup(globalPos);
}

void PlayerActions::lstOnline_PopupKeyPressed(const QPoint &globalPos)
{
    // Tab into the list makes an entry current without selecting it; the key selects it first,
    // as the right button's press does.
    if (m_list->selectedItems().isEmpty() && m_list->currentItem())
        m_list->currentItem()->setSelected(true);
    if (pickSelectedUser())
        ContextKeys::popupFromKeyboard(m_menu, globalPos);
}

void PlayerActions::mnuAttack_Click()
{
    if (m_connection.socketConnected())
        m_connection.SendServerMessage(Protocol::AttackRequest{SelectedUser}.build());
}

void PlayerActions::mInfo_Click()
{
    if (!m_connection.socketConnected())
        return;
    // Loading the window asks for the user's own statistics first.
    frmStats *stats = m_loadStats();
    stats->open();
    m_connection.SendServerMessage(Protocol::StatisticsRequest{SelectedUser}.build());
}

void PlayerActions::mAlliance_Click()
{
    if (!Dialogs::question(m_window, tr("Are you sure you want to ally with this user?"),
                           tr("Alliance?")))
        return;
    if (m_connection.socketConnected())
        m_connection.SendServerMessage(Protocol::AllianceRequest{SelectedUser}.build());
}
