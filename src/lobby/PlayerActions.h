#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Connection;
class IgnoreList;
class OnlineList;
class QAction;
class QMenu;
class QPoint;
class QWidget;
class frmStats;

// The online list's pop-up mnuWarMenu and its three actions on a player: attack, statistics and
// alliance; after them the client's own, "Ignore Player" or, for a player ignored already, "Stop
// Ignoring" (never for the player's own name). The target is the entry selected when the right
// mouse button was last released over the list, or when the Menu key or Shift+F10 was last
// pressed in it, kept in SelectedUser.
class PlayerActions : public QObject
{
    Q_OBJECT

public:
    // The pop-up's items, in their order.
    struct Items
    {
        QAction *mnuAttack = nullptr;
        QAction *mInfo = nullptr;
        QAction *mAlliance = nullptr;
        QAction *mnuIgnore = nullptr;
    };

    static constexpr char IgnoreCaption[] = QT_TR_NOOP("Ignore Player");
    static constexpr char StopIgnoringCaption[] = QT_TR_NOOP("Stop Ignoring");

    // loadStats gives the statistics window, loading it hidden when it is not open. The
    // alliance question is owned by window, which also owns this object.
    PlayerActions(OnlineList *lstOnline, QMenu *mnuWarMenu, const Items &items, Connection &connection,
                  std::function<frmStats *()> loadStats, QWidget *window);

    // The target of the actions: empty until the first pick, then kept until the next one, also
    // while the list changes and across disconnections.
    QString selectedUser() const { return SelectedUser; }

    // The list that "Ignore Player" adds to, and the player's own name, which it never takes.
    void setIgnoreList(IgnoreList *list, std::function<QString()> ownName);

private:
    void lstOnline_RightButtonReleased(const QPoint &globalPos);
    void lstOnline_PopupKeyPressed(const QPoint &globalPos);
    // Takes the selected entry as the target and opens mnuWarMenu; nothing without a selection.
    bool pickSelectedUser();
    void mnuAttack_Click();
    void mInfo_Click();
    void mAlliance_Click();
    void mnuIgnore_Click();
    // The ignore item as it stands for SelectedUser.
    void showIgnoreItem();
    bool isOwnName(const QString &name) const;

    OnlineList *m_list;
    QMenu *m_menu;
    Connection &m_connection;
    std::function<frmStats *()> m_loadStats;
    QWidget *m_window;
    QAction *m_ignoreItem;
    IgnoreList *m_ignoreList = nullptr;
    std::function<QString()> m_ownName;
    QString SelectedUser;
};
