#pragma once

#include "windows/SideWindow.h"

#include <QStringView>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Search Online User": one player's statistics and awards as the server reports them. Loading
// the window asks for the player's own statistics; "Search User" asks for any player's.
class frmStats : public SideWindow
{
    Q_OBJECT

public:
    frmStats(Session &session, Connection &connection, QWidget *owner);

    // Fills the window from the payload of a statistics reply: thirteen fields, the last one the
    // award codes. A missing field throws ProtocolError; what was filled before it stays.
    void ShowStatistics(const QString &payload);
    // Adds the award's text to lstAwards; a code that names no award adds nothing.
    void AddAward(QStringView code);
    // The text of an award code, compared as a number; empty when the code names no award.
    static QString awardText(QStringView code);

    static constexpr int ClientWidth = 518;
    static constexpr int ClientHeight = 359;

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

protected:
    // Enter anywhere in the window presses the default button "Search User".
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void btnLoad_Click();
    void fitAwardColumn();
};
