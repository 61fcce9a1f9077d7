/*
 * Looks up the window's controls by object name and turns their state into short strings for
 * comparisons. Each accessor searches the window's children again on every call, so a control
 * created or replaced later is still found, and a missing one comes back as null. The chat, list
 * and caption readers build on those accessors and use the result directly, so their control must
 * exist. The board readers go from one element to a row and then to all four rows, and there a
 * missing element shows as "?".
 */
#include "support/MainWindowProbe.h"

#include "board/BorderBox.h"
#include "board/Connector.h"
#include "board/GameClock.h"
#include "board/ResearchBoard.h"
#include "lobby/ChatPane.h"
#include "lobby/OnlineList.h"
#include "lobby/PlayerActions.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

QAction *MainWindowProbe::action(const QString &name) const
{
    return control<QAction>(name);
}

QMenu *MainWindowProbe::menu(const QString &name) const
{
    return control<QMenu>(name);
}

QLabel *MainWindowProbe::label(const QString &name) const
{
    return control<QLabel>(name);
}

ChatPane *MainWindowProbe::chatPane() const
{
    return control<ChatPane>(QStringLiteral("rbMessages"));
}

OnlineList *MainWindowProbe::onlineList() const
{
    return control<OnlineList>(QStringLiteral("lstOnline"));
}

QComboBox *MainWindowProbe::sendBox() const
{
    return control<QComboBox>(QStringLiteral("cboSend"));
}

QPushButton *MainWindowProbe::sendButton() const
{
    return control<QPushButton>(QStringLiteral("btnSend"));
}

GameClock *MainWindowProbe::gameClock() const
{
    return control<GameClock>(QStringLiteral("GameClock"));
}

QTimer *MainWindowProbe::tickTimer() const
{
    return control<QTimer>(QStringLiteral("TickTimer"));
}

QStringList MainWindowProbe::chatLines() const
{
    QStringList lines;
    const QTextDocument *document = chatPane()->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines << block.text();
    // Drops one trailing empty block at most: blocks "a", "", "b", "" give the three lines "a", ""
    // and "b", so an empty chat line in the middle is kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// An empty document still has one block, which gives 0 here.
qsizetype MainWindowProbe::chatLineCount() const
{
    // Every line ends with its line break: the last block is the empty one after it.
    return chatPane()->document()->blockCount() - 1;
}

QStringList MainWindowProbe::onlineEntries() const
{
    QStringList entries;
    const OnlineList *list = onlineList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        entries << item->text(0) + u'/' + item->text(1);
    }
    return entries;
}

PlayerActions *MainWindowProbe::playerActions() const
{
    return control<PlayerActions>(QStringLiteral("PlayerActions"));
}

QString MainWindowProbe::selectedUser() const
{
    return playerActions()->selectedUser();
}

QString MainWindowProbe::menuCaption() const
{
    return action(QStringLiteral("mnuDisCon"))->text();
}

// Reads the title of the window itself, so unlike menuCaption it needs no child control.
bool MainWindowProbe::captionSaysConnected() const
{
    return m_window.windowTitle().endsWith(QStringLiteral(" - Connected"));
}

ResearchBoard *MainWindowProbe::board() const
{
    return control<ResearchBoard>(QStringLiteral("ResearchBoard"));
}

QString MainWindowProbe::selectedTopic() const
{
    const ResearchBoard *researchBoard = board();
    return QString::number(researchBoard->selectedBranch()) + u'/' + QString::number(researchBoard->selectedLevel());
}

// The row counts from 1 and indexes the table directly, so it must be 1 to 4. Row 3 with k 2 looks
// for "Pop2".
QWidget *MainWindowProbe::tile(int row, int k) const
{
    return control<QWidget>(QLatin1String(Rows[row - 1].tile) + QString::number(k));
}

BorderBox *MainWindowProbe::box(int row, int k) const
{
    return control<BorderBox>(QLatin1String(Rows[row - 1].box) + QString::number(k));
}

Connector *MainWindowProbe::line(int row, int k) const
{
    return control<Connector>(QLatin1String(Rows[row - 1].line) + QString::number(k));
}

QString MainWindowProbe::rowState(int row) const
{
    // The parameter is generic so that one lambda serves both BorderBox and Connector, which share
    // no type here beyond having a borderWidth.
    const auto mark = [](const auto *widget) {
        if (!widget)
            return u'?';
        return widget->borderWidth() == 4 ? u'#' : widget->borderWidth() == 1 ? u'.' : u'?';
    };
    QString state;
    // Boxes with widths 4, 4, 1, 1 give "##..", and connectors with widths 4, 1, 1, 1 then
    // complete it to "##../#...".
    for (int k = 1; k <= 4; ++k)
        state += mark(box(row, k));
    state += u'/';
    for (int k = 1; k <= 4; ++k)
        state += mark(line(row, k));
    return state;
}

QStringList MainWindowProbe::boardState() const
{
    QStringList rows;
    for (int row = 1; row <= 4; ++row)
        rows << rowState(row);
    return rows;
}
