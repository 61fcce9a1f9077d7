#include "lobby/PlayerActions.h"

#include "lobby/OnlineList.h"
#include "lobby/frmMain.h"
#include "session/Connection.h"
#include "session/Session.h"
#include "session/Protocol.h"
#include "ui/ContextKeys.h"
#include "ui/Dialogs.h"
#include "windows/frmStats.h"

#include <QAction>
#include <QMenu>

PlayerActions::PlayerActions(frmMain &main) : QObject(&main), m_main(main)
{
    connect(m_main.lstOnline, &OnlineList::rightButtonReleased, this, &PlayerActions::lstOnline_RightButtonReleased);
    connect(m_main.lstOnline, &OnlineList::popupKeyPressed, this, &PlayerActions::lstOnline_PopupKeyPressed);
    connect(m_main.mnuAttack, &QAction::triggered, this, &PlayerActions::mnuAttack_Click);
    connect(m_main.mInfo, &QAction::triggered, this, &PlayerActions::mInfo_Click);
    connect(m_main.mAlliance, &QAction::triggered, this, &PlayerActions::mAlliance_Click);
}

bool PlayerActions::pickSelectedUser()
{
    const QList<QTreeWidgetItem *> selected = m_main.lstOnline->selectedItems();
    if (selected.isEmpty())
        return false;
    m_main.session().SelectedUser = selected.first()->text(0);
    return true;
}

void PlayerActions::lstOnline_RightButtonReleased(const QPoint &globalPos)
{
    // The list's selection, not the entry under the mouse; the press has selected it already.
    if (pickSelectedUser())
        m_main.mnuWarMenu->popup(globalPos);
}

void PlayerActions::lstOnline_PopupKeyPressed(const QPoint &globalPos)
{
    // Tab into the list makes an entry current without selecting it; the key selects it first,
    // as the right button's press does.
    OnlineList *list = m_main.lstOnline;
    if (list->selectedItems().isEmpty() && list->currentItem())
        list->currentItem()->setSelected(true);
    if (pickSelectedUser())
        ContextKeys::popupFromKeyboard(m_main.mnuWarMenu, globalPos);
}

void PlayerActions::mnuAttack_Click()
{
    Connection &connection = m_main.connection();
    if (connection.socketConnected())
        connection.SendServerMessage(Protocol::AttackRequest{m_main.session().SelectedUser}.build());
}

void PlayerActions::mInfo_Click()
{
    Connection &connection = m_main.connection();
    if (!connection.socketConnected())
        return;
    // Loading the window asks for the user's own statistics first.
    frmStats *stats = m_main.loadStats();
    stats->open();
    connection.SendServerMessage(Protocol::StatisticsRequest{m_main.session().SelectedUser}.build());
}

void PlayerActions::mAlliance_Click()
{
    if (!Dialogs::question(&m_main, QStringLiteral("Are you sure you want to ally with this user?"),
                           QStringLiteral("Alliance?")))
        return;
    Connection &connection = m_main.connection();
    if (connection.socketConnected())
        connection.SendServerMessage(Protocol::AllianceRequest{m_main.session().SelectedUser}.build());
}
