#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <array>

class BorderBox;
class Connection;
class Connector;
class QAction;
class QLabel;
class QMenu;
class QPoint;
class QWidget;
class TopicNavigator;
class TopicTile;

// The research tree on the main window: four rows of four topic tiles (Military, Industry,
// Population, Defense) with their border boxes and connectors, the Golden Knowledge image in its
// circle, the column headings and the row titles. Releasing the right button over a topic selects
// it and opens the research pop-up, whose two items send the requests for the selected topic; on
// the keyboard the arrow keys move between the topics and Menu, Shift+F10 or Enter does the same
// as the right button, with the pop-up at the topic.
//
// Controls carry their name and, for the arrays, their index as objectName: "Military1" to
// "Military4", "MilitaryBord1", "MLine1", ..., "GoldKnow", "Shape1", "Label10" to "Label13"
// (the column headings, index 0..3) and "Label2" to "Label5" (the row titles).
class ResearchBoard : public QObject
{
    Q_OBJECT

public:
    // One branch row; boxes, connectors and tiles are indexed 1..4 as the game counts them.
    class Row
    {
    public:
        BorderBox *box(int k) const { return boxes.at(k - 1); }
        Connector *line(int k) const { return lines.at(k - 1); }
        TopicTile *tile(int k) const { return tiles.at(k - 1); }
        QLabel *title = nullptr;

    private:
        friend class ResearchBoard;
        std::array<BorderBox *, 4> boxes{};
        std::array<Connector *, 4> lines{};
        std::array<TopicTile *, 4> tiles{};
    };

    ResearchBoard(QWidget *surface, QMenu *popMenu, QAction *research, QAction *information,
                  Connection &connection, QObject *parent = nullptr);

    // Rows 1 Military, 2 Industry, 3 Population, 4 Defense.
    const Row &row(int r) const { return m_rows.at(r - 1); }
    TopicTile *GoldKnow() const { return m_goldKnow; }
    BorderBox *Shape1() const { return m_shape1; }
    QLabel *Label1(int index) const { return m_headings.at(index); }
    // The rule text, the game clock and the research points beside the tree.
    QLabel *Label6() const { return m_label6; }
    QLabel *TickTime() const { return m_tickTime; }
    QLabel *Research() const { return m_research; }
    // The text of the research-points label: whole numbers without a decimal point.
    static QString pointsText(double points);

    // The sixteen topics row by row, then Golden Knowledge.
    QList<TopicTile *> allTiles() const;
    // The tile by which Tab enters the tree.
    TopicTile *tabStop() const;

    // The topic picked last, by the right button or the keyboard: its branch code (1 to 5) and
    // level (1 to 4, 5 for Golden Knowledge); 0 until the first pick. The requests use it.
    qint16 selectedBranch() const { return SelectedBranch; }
    qint16 selectedLevel() const { return SelectedLevel; }

private:
    enum class PickedBy { Mouse, Keyboard };

    void build(QWidget *surface);
    void describe();
    void topic_MouseUp(qint16 branch, qint16 level, Qt::MouseButton button, const QPoint &globalPos);
    void pickTopic(qint16 branch, qint16 level, const QPoint &globalPos, PickedBy by);
    void mResearch_Click();
    void mnuInfo_Click();

    Connection &m_connection;
    QMenu *m_popMenu;
    std::array<Row, 4> m_rows;
    std::array<QLabel *, 4> m_headings{};
    TopicTile *m_goldKnow = nullptr;
    BorderBox *m_shape1 = nullptr;
    QLabel *m_label6 = nullptr;
    QLabel *m_tickTime = nullptr;
    QLabel *m_research = nullptr;
    TopicNavigator *m_navigator = nullptr;
    qint16 SelectedBranch = 0;
    qint16 SelectedLevel = 0;
};
