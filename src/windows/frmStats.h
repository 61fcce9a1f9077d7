#pragma once

#include "windows/SideWindow.h"

#include "session/Protocol.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Search Online User": one player's statistics and awards as the server reports them. Loading
// the window asks for the player's own statistics; "Search User" asks for any player's.
class frmStats : public SideWindow
{
    Q_OBJECT

public:
    frmStats(Session &session, Connection &connection, QWidget *owner);

    // Fills the window from a statistics reply: both captions, the figures it holds and, when it
    // holds them, the awards. A reply that ends early leaves the rest as it was. The name and the
    // figures are shown cut (Text::cutForDisplay) when too long to lay out quickly.
    void ShowStatistics(const Protocol::StatisticsReply &reply);
    // Appends the row of the award's text to rows, which the caller adds to lstAwards all at once
    // and then fits the column to; a code that names no award adds nothing.
    static void AddAward(int code, QList<QTreeWidgetItem *> &rows);

    static constexpr int ClientWidth = 518;
    static constexpr int ClientHeight = 359;

protected:
    // Enter anywhere in the window presses the default button "Search User".
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls, by their object names (the tests find them by those).
    QLineEdit *UserInput = nullptr;
    QPushButton *btnLoad = nullptr;
    QGroupBox *frmUserData = nullptr;
    QGroupBox *frmAward = nullptr;
    QTreeWidget *lstAwards = nullptr;

    QLineEdit *rbScore = nullptr;
    QLineEdit *txtAlliance = nullptr;
    QLineEdit *txtID = nullptr;
    QLineEdit *txtWins = nullptr;
    QLineEdit *txtAllianceWins = nullptr;
    QLineEdit *txtPlayed = nullptr;
    QLineEdit *txtResearch = nullptr;
    QLineEdit *txtLost = nullptr;
    QLineEdit *txtDestroy = nullptr;
    QLineEdit *txtBlocks = nullptr;
    QLineEdit *txtScrew = nullptr;

    void buildControls();
    void Form_Load();
    void btnLoad_Click();
    void fitAwardColumn();
};
