#pragma once

#include <QObject>

class frmMain;
class QPoint;

// The online list's pop-up mnuWarMenu and its three actions on a player: attack, statistics and
// alliance. The target is the entry selected when the right mouse button was last released over
// the list, or when the Menu key or Shift+F10 was last pressed in it, kept in
// Session::SelectedUser.
class PlayerActions : public QObject
{
    Q_OBJECT

public:
    explicit PlayerActions(frmMain &main);

private:
    void lstOnline_RightButtonReleased(const QPoint &globalPos);
    void lstOnline_PopupKeyPressed(const QPoint &globalPos);
    // Takes the selected entry as the target and opens mnuWarMenu; nothing without a selection.
    bool pickSelectedUser();
    void mnuAttack_Click();
    void mInfo_Click();
    void mAlliance_Click();

    frmMain &m_main;
};
