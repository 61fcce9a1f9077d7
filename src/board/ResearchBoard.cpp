/*
 * Lays the research tree out at fixed pixel positions and turns picks on it into server requests.
 * The constructor builds the widgets, adds their screen reader texts and hands the tiles to a
 * TopicNavigator. A right-button release or a keyboard request on a tile ends in pickTopic(),
 * which stores the branch and level and opens the shared pop-up menu. The menu's two actions carry
 * no topic themselves; their handlers read the stored pair.
 */
#include "board/ResearchBoard.h"

#include "board/BorderBox.h"
#include "board/Connector.h"
#include "board/FittedLabel.h"
#include "board/GameClock.h"
#include "board/TopicNavigator.h"
#include "board/TopicTile.h"
#include "board/modLight.h"
#include "session/Connection.h"
#include "session/Protocol.h"
#include "ui/ContextKeys.h"
#include "ui/Fonts.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <cmath>

namespace {

struct RowLayout
{
    QString tileName;
    QString boxName;
    QString lineName;
    QString titleName;
    // Held as source text and translated at each use; the context named in the table has to match
    // this class for tr() to find it.
    const char *title; // through the translation
    QColor colour;
    int titleLeft;
    int titleWidth;
    QPoint circlePoint; // where connector 4 meets the Golden Knowledge circle
};

// r counts from 0 to 3 and is not checked. build() and describe() share this table, so the visible
// and the spoken titles agree.
const RowLayout &rowLayout(int r)
{
    static const RowLayout rows[4] = {
        {QStringLiteral("Military"), QStringLiteral("MilitaryBord"), QStringLiteral("MLine"), QStringLiteral("Label2"),
         QT_TRANSLATE_NOOP("ResearchBoard", "Military"), QColor(0, 255, 0), 16, 48, QPoint(512, 152)},
        {QStringLiteral("Industry"), QStringLiteral("IndustryBord"), QStringLiteral("ILine"), QStringLiteral("Label3"),
         QT_TRANSLATE_NOOP("ResearchBoard", "Industry"), QColor(255, 0, 0), 16, 48, QPoint(496, 168)},
        {QStringLiteral("Pop"), QStringLiteral("PopBord"), QStringLiteral("PLine"), QStringLiteral("Label4"),
         QT_TRANSLATE_NOOP("ResearchBoard", "Population"), QColor(0, 255, 255), 8, 56, QPoint(496, 192)},
        {QStringLiteral("Defense"), QStringLiteral("DefenseBorder"), QStringLiteral("DLine"), QStringLiteral("Label5"),
         QT_TRANSLATE_NOOP("ResearchBoard", "Defense"), QColor(0, 0, 255), 16, 48, QPoint(512, 208)},
    };
    return rows[r];
}

// Columns of the tree, level 1..4: tiles, boxes and connectors share these lefts.
constexpr int TileLeft[4] = {72, 176, 280, 384};
// Each box starts 8 to the left of its tile and is 16 wider and 16 taller, 73 by 57 around 57 by
// 41, which leaves a margin of 8 on every side.
constexpr int BoxLeft[4] = {64, 168, 272, 376};
constexpr int RowTop[4] = {40, 112, 184, 256}; // top of the border boxes; tiles sit 8 lower
constexpr int TileWidth = 57;
constexpr int TileHeight = 41;
constexpr int BoxWidth = 73;
constexpr int BoxHeight = 57;
constexpr int HeadingLeft[4] = {80, 184, 288, 392};
constexpr qreal LabelPointSize = 8.25;

enum class Wrap { SingleLine, WordWrap };

// Makes one label on surface. The text is plain, so markup characters in it show as they are, and
// the colour is set through the palette.
QLabel *boardLabel(QWidget *surface, const QString &name, const QString &text, const QRect &rect, const QColor &colour,
                   qreal pointSize = LabelPointSize, Wrap wrap = Wrap::SingleLine)
{
    auto *label = new FittedLabel(text, surface);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(rect);
    // Where the installed face (or its stand-in) runs wider, the text shrinks to its place
    // rather than being cut off (once shown); later texts shrink as they are painted.
    const QFont font = Fonts::font(QStringLiteral("Comic Sans MS"), pointSize);
    if (wrap == Wrap::SingleLine)
        label->setFontToFit(font);
    else
        label->setFont(font);
    label->setWordWrap(wrap == Wrap::WordWrap);
    label->setAlignment(Qt::AlignLeft | (wrap == Wrap::WordWrap ? Qt::AlignTop : Qt::AlignVCenter));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    return label;
}

} // namespace

ResearchBoard::ResearchBoard(QWidget *surface, QMenu *popMenu, QAction *research, QAction *information,
                             Connection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_popMenu(popMenu)
{
    setObjectName(QStringLiteral("ResearchBoard"));
    // The order matters: describe() reads the boxes, tiles and labels that build() makes, and the
    // navigator takes its tiles from m_rows, which holds null pointers until then.
    build(surface);
    describe();
    TopicNavigator::Rows tiles;
    for (int r = 0; r < 4; ++r)
        tiles[r] = m_rows[r].tiles;
    m_navigator = new TopicNavigator(tiles, m_goldKnow, this);
    // Covers the sixteen topics and Golden Knowledge alike. The mouse signals are connected in
    // build(); both ways meet in pickTopic().
    for (TopicTile *tile : allTiles()) {
        connect(tile, &TopicTile::PopupRequested, this, [this, tile](const QPoint &pos) {
            pickTopic(tile->branch(), tile->level(), pos, PickedBy::Keyboard);
        });
    }
    connect(research, &QAction::triggered, this, &ResearchBoard::mResearch_Click);
    connect(information, &QAction::triggered, this, &ResearchBoard::mnuInfo_Click);
}

// Widgets made later lie above earlier siblings, so a tile comes under its box and connector. The
// members are plain pointers to widgets made with surface as parent, valid only while those
// widgets live.
void ResearchBoard::build(QWidget *surface)
{
    m_label6 = boardLabel(surface, QStringLiteral("Label6"),
                          tr("Research any 2-Level 4 Topics and research Golden Knowledge to Win!"),
                          QRect(504, 24, 81, 73), QColor(255, 255, 0), 7.5, Wrap::WordWrap);
    m_tickTime = boardLabel(surface, QStringLiteral("TickTime"), GameClock::tickText(0),
                            QRect(464, 288, 105, 17), QColor(0, 255, 0), 9.75);
    m_research = boardLabel(surface, QStringLiteral("Research"), pointsText(0),
                            QRect(464, 312, 121, 17), QColor(0, 255, 0), 9.75);
    // The index in the name counts from 0 and the text from 1: Label10 reads Level 1 and Label13
    // reads Level 4.
    for (int i = 0; i < 4; ++i) {
        m_headings[i] = boardLabel(surface, QStringLiteral("Label1") + QString::number(i),
                                   tr("Level %1").arg(i + 1),
                                   QRect(HeadingLeft[i], 16, 49, 17), Qt::white);
    }

    const QColor gold(255, 255, 0);
    // The image first, the circle over it: the circle paints only its outline.
    m_goldKnow = new TopicTile(Rules::GoldenKnowledge, Rules::GoldenKnowledgeLevel, gold, surface);
    m_goldKnow->setObjectName(QStringLiteral("GoldKnow"));
    m_goldKnow->setGeometry(496, 152, 57, 55);
    connect(m_goldKnow, &TopicTile::MouseUp, this, [this](Qt::MouseButton button, const QPoint &pos) {
        topic_MouseUp(Rules::GoldenKnowledge, Rules::GoldenKnowledgeLevel, button, pos);
    });
    m_shape1 = new BorderBox(gold, BorderBox::Shape::Circle, surface);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setGeometry(496, 152, 57, 57);

    for (int r = 0; r < 4; ++r) {
        const RowLayout &layout = rowLayout(r);
        Row &row = m_rows[r];
        // Branch codes count from 1 and rows from 0: r = 3, the Defense row, gives branch 4.
        const qint16 branch = qint16(r + 1);
        const int middle = RowTop[r] + 32; // the row's middle line: 72, 144, 216, 288

        row.title = boardLabel(surface, layout.titleName, tr(layout.title),
                               QRect(layout.titleLeft, RowTop[r] + 24, layout.titleWidth, 17), layout.colour);

        for (int k = 0; k < 4; ++k) {
            const QString index = QString::number(k + 1);
            auto *tile = new TopicTile(branch, qint16(k + 1), layout.colour, surface);
            tile->setObjectName(layout.tileName + index);
            tile->setGeometry(TileLeft[k], RowTop[r] + 8, TileWidth, TileHeight);
            // branch and k are captured by value, since both are gone when the signal arrives; k +
            // 1 turns the column index into the level.
            connect(tile, &TopicTile::MouseUp, this, [this, branch, k](Qt::MouseButton button, const QPoint &pos) {
                topic_MouseUp(branch, qint16(k + 1), button, pos);
            });
            row.tiles[k] = tile;

            auto *box = new BorderBox(layout.colour, BorderBox::Shape::Rectangle, surface);
            box->setObjectName(layout.boxName + index);
            box->setGeometry(BoxLeft[k], RowTop[r], BoxWidth, BoxHeight);
            row.boxes[k] = box;

            // Connectors 1..3 join box k to box k+1; connector 4 runs to the circle.
            const QLine segment = k < 3 ? QLine(BoxLeft[k] + 72, middle, BoxLeft[k + 1], middle)
                                        : QLine(448, middle, layout.circlePoint.x(), layout.circlePoint.y());
            // The last pixel column of a box is its left plus 72. In the top row connector 1
            // therefore runs from x = 136 to x = 168 at y = 72, and connector 4 starts at 376 + 72
            // = 448 and slants to (512, 152).
            auto *line = new Connector(layout.colour, segment, surface);
            line->setObjectName(layout.lineName + index);
            row.lines[k] = line;
        }
    }
}

void ResearchBoard::describe()
{
    // What a screen reader says of each part of the tree. The tiles carry the research state;
    // the boxes and connectors only draw it.
    for (int r = 0; r < 4; ++r) {
        const RowLayout &layout = rowLayout(r);
        const Row &row = m_rows[r];
        // Row's accessors take 1 to 4, so k is the level itself here, unlike the zero-based k in
        // build().
        for (int k = 1; k <= 4; ++k) {
            const QString title = tr(layout.title);
            const QString topic = tr("%1 level %2").arg(title).arg(k);
            TopicTile *tile = row.tile(k);
            tile->setAccessibleName(topic);
            // The connection below acts only on later signals, so the present border width is read
            // once to give the tile its first state.
            tile->setLit(row.box(k)->borderWidth() == modLight::Lit);
            // The box's border width is the source of the lit state. With tile as the context, the
            // connection ends when either object is destroyed.
            connect(row.box(k), &BorderBox::borderWidthChanged, tile,
                    [tile](int width) { tile->setLit(width == modLight::Lit); });
            row.box(k)->setAccessibleName(tr("%1 border").arg(topic));
            row.line(k)->setAccessibleName(k < 4 ? tr("%1 connector %2").arg(title).arg(k)
                                                 : tr("%1 connector to Golden Knowledge").arg(title));
        }
    }
    m_goldKnow->setAccessibleName(tr("Golden Knowledge"));
    m_goldKnow->setAccessibleDescription(m_label6->text());
    m_shape1->setAccessibleName(tr("Golden Knowledge border"));
    m_tickTime->setAccessibleDescription(tr("Time left in the game"));
    m_research->setAccessibleDescription(tr("Your research points"));
}

QList<TopicTile *> ResearchBoard::allTiles() const
{
    QList<TopicTile *> tiles;
    for (const Row &row : m_rows)
        tiles.append(QList<TopicTile *>(row.tiles.begin(), row.tiles.end()));
    tiles.append(m_goldKnow);
    return tiles;
}

TopicTile *ResearchBoard::tabStop() const
{
    return m_navigator->tabStop();
}

// 12 shows as 12 and 12.5 as 12.5. The limit of 1e15 keeps the cast to qint64 in range: larger
// values, infinity and NaN take the second form, where 1e15 itself reads 1e+15.
QString ResearchBoard::pointsText(double points)
{
    // Whole numbers show without a decimal point.
    if (points == std::floor(points) && std::fabs(points) < 1e15)
        return tr("Research Points: %1").arg(static_cast<qint64>(points));
    return tr("Research Points: %1").arg(QString::number(points, 'g', 15));
}

void ResearchBoard::topic_MouseUp(qint16 branch, qint16 level, Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::RightButton)
        return;
    pickTopic(branch, level, globalPos, PickedBy::Mouse);
}

void ResearchBoard::pickTopic(qint16 branch, qint16 level, const QPoint &globalPos, PickedBy by)
{
    // Stored before the menu opens, because its actions read these two. The pair outlasts the menu
    // and stays until the next pick.
    SelectedBranch = branch;
    SelectedLevel = level;
    if (by == PickedBy::Keyboard)
        ContextKeys::popupFromKeyboard(m_popMenu, globalPos);
    else
        m_popMenu->popup(globalPos);
}

// Sends the stored branch and level as one request. While the socket is not connected the click is
// dropped, not queued.
void ResearchBoard::mResearch_Click()
{
    if (!m_connection.socketConnected())
        return;
    m_connection.SendServerMessage(Protocol::ResearchRequest{SelectedBranch, SelectedLevel}.build());
}

// Only the branch goes out, so the four topics of a row lead to the same request.
void ResearchBoard::mnuInfo_Click()
{
    if (!m_connection.socketConnected())
        return;
    m_connection.SendServerMessage(Protocol::InformationRequest{SelectedBranch}.build());
}
