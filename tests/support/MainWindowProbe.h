#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class BorderBox;
class ChatPane;
class Connector;
class GameClock;
class OnlineList;
class PlayerActions;
class ResearchBoard;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

// The main window as a test reads and drives it: every control found by its object name, as the
// client names them, and what the window shows in a form that prints well in a comparison.
class MainWindowProbe
{
public:
    // The rows of the research tree, 1 Military to 4 Defense: the names of their topic tiles,
    // border boxes and connectors, each followed by its index 1 to 4.
    struct RowNames
    {
        const char *tile;
        const char *box;
        const char *line;
    };
    static constexpr RowNames Rows[4] = {
        {"Military", "MilitaryBord", "MLine"},
        {"Industry", "IndustryBord", "ILine"},
        {"Pop", "PopBord", "PLine"},
        {"Defense", "DefenseBorder", "DLine"},
    };

    explicit MainWindowProbe(const QWidget &window) : m_window(window) {}

    template <class T = QWidget>
    T *control(const QString &name) const
    {
        return m_window.findChild<T *>(name);
    }
    // A menu item or a pop-up item, by its name ("mnuDisCon", "mResearch", ...).
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;
    QLabel *label(const QString &name) const;
    ChatPane *chatPane() const;        // rbMessages
    OnlineList *onlineList() const;    // lstOnline
    QComboBox *sendBox() const;        // cboSend
    QPushButton *sendButton() const;   // btnSend
    GameClock *gameClock() const;
    QTimer *tickTimer() const;         // TickTimer

    // The lines of the chat pane as shown: the raw text of each line, so that no character is
    // converted, without the empty line where the next one would start.
    QStringList chatLines() const;
    qsizetype chatLineCount() const;
    // The online list as "name/level" entries, in list order.
    QStringList onlineEntries() const;
    PlayerActions *playerActions() const;
    // The target of the online list's pop-up, as the player picked it last.
    QString selectedUser() const;
    // The File menu's first item, "Connect" or "Disconnect".
    QString menuCaption() const;
    bool captionSaysConnected() const;

    ResearchBoard *board() const;
    // The topic picked last on the board as "branch/level", "0/0" before the first pick.
    QString selectedTopic() const;
    QWidget *tile(int row, int k) const;
    BorderBox *box(int row, int k) const;
    Connector *line(int row, int k) const;
    // A row as "boxes/connectors", one character per element: '#' lit (width 4), '.' unlit
    // (width 1), '?' any other width or a missing control. "##../#..." is level 2.
    QString rowState(int row) const;
    // The four rows, Military to Defense.
    QStringList boardState() const;

private:
    const QWidget &m_window;
};
