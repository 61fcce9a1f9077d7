#include "windows/frmStats.h"

#include "session/Connection.h"
#include "session/Rules.h"
#include "session/Session.h"
#include "ui/Fonts.h"
#include "ui/Text.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

QFont captionFont()
{
    return Fonts::pixelFont(QStringLiteral("Comic Sans MS"), 8.25, true);
}

} // namespace

frmStats::frmStats(Session &session, Connection &connection, QWidget *owner)
    : SideWindow(session, connection, owner)
{
    setObjectName(QStringLiteral("frmStats"));
    setWindowTitle(tr("Search Online User"));
    setClientSize(ClientWidth, ClientHeight);
    buildControls();
    Form_Load();
}

void frmStats::buildControls()
{
    UserInput = new QLineEdit(this);
    UserInput->setObjectName(QStringLiteral("UserInput"));
    UserInput->setGeometry(104, 8, 201, 25);
    UserInput->setAccessibleName(tr("User to look up"));

    btnLoad = new QPushButton(tr("Search User"), this);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    btnLoad->setGeometry(320, 8, 89, 25);
    btnLoad->setDefault(true);
    connect(btnLoad, &QPushButton::clicked, this, &frmStats::btnLoad_Click);

    frmUserData = new QGroupBox(tr("Statistics for 'none'"), this);
    frmUserData->setObjectName(QStringLiteral("frmUserData"));
    frmUserData->setGeometry(8, 56, 249, 297);

    frmAward = new QGroupBox(tr("Awards for 'none'"), this);
    frmAward->setObjectName(QStringLiteral("frmAward"));
    frmAward->setGeometry(264, 40, 249, 313);

    lstAwards = new QTreeWidget(frmAward);
    lstAwards->setObjectName(QStringLiteral("lstAwards"));
    lstAwards->setGeometry(8, 24, 233, 281);
    lstAwards->setColumnCount(1);
    lstAwards->setHeaderLabels({tr("Awards")});
    lstAwards->setAccessibleName(tr("Awards"));
    lstAwards->setRootIsDecorated(false);
    lstAwards->setUniformRowHeights(true);
    lstAwards->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column is as wide as its longest text (at least as wide as the list), so that long
    // award texts scroll instead of being cut.
    lstAwards->header()->setStretchLastSection(false);
    lstAwards->viewport()->installEventFilter(this);

    // Top to bottom as the fields stand in the frame; the two wide ones come first.
    struct Row
    {
        QLineEdit *&field;
        const char16_t *name;
        const char *caption;
        bool wide;
    };
    const Row rows[] = {
        {rbScore, u"rbScore", QT_TR_NOOP("Total Score"), true},
        {txtAlliance, u"txtAlliance", QT_TR_NOOP("Alliance"), true},
        {txtID, u"txtID", QT_TR_NOOP("Identification #"), false},
        {txtWins, u"txtWins", QT_TR_NOOP("Game Wins"), false},
        {txtAllianceWins, u"txtAllianceWins", QT_TR_NOOP("Alliance Wins"), false},
        {txtPlayed, u"txtPlayed", QT_TR_NOOP("Games Played"), false},
        {txtResearch, u"txtResearch", QT_TR_NOOP("Total Research"), false},
        {txtLost, u"txtLost", QT_TR_NOOP("Research Lost"), false},
        {txtDestroy, u"txtDestroy", QT_TR_NOOP("Enemy Research Destroyed"), false},
        {txtBlocks, u"txtBlocks", QT_TR_NOOP("Total Blocks"), false},
        {txtScrew, u"txtScrew", QT_TR_NOOP("Alliance Screw-Overs"), false},
    };
    int top = 24;
    for (const Row &row : rows) {
        const int width = row.wide ? 137 : 81;
        const int captionLeft = row.wide ? 152 : 96;
        row.field = new QLineEdit(frmUserData);
        row.field->setObjectName(QString::fromUtf16(row.name));
        row.field->setGeometry(8, top, width, 21);
        row.field->setReadOnly(true);
        row.field->setFont(captionFont());
        auto *caption = new QLabel(tr(row.caption), frmUserData);
        caption->setTextFormat(Qt::PlainText);
        caption->setGeometry(captionLeft, top, 249 - captionLeft - 4, 21);
        caption->setFont(captionFont());
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        caption->setBuddy(row.field); // the field's name for screen readers
        top += 24;
    }
}

void frmStats::Form_Load()
{
    if (m_connection.loggedIn())
        m_connection.SendServerMessage(Protocol::StatisticsRequest{m_session.UserName}.build());
}

void frmStats::btnLoad_Click()
{
    const QString name = UserInput->text();
    // Trimming only decides whether there is a name at all; the request carries the name as typed,
    // outer spaces included.
    if (m_connection.loggedIn() && !Text::trimSpaces(name).isEmpty())
        m_connection.SendServerMessage(Protocol::StatisticsRequest{name}.build());
}

void frmStats::keyPressEvent(QKeyEvent *event)
{
    // Qt presses a default button by itself only in a QDialog, and this is a plain QWidget.
    // Key_Enter is the one on the keypad.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnLoad->click();
        return;
    }
    SideWindow::keyPressEvent(event);
}

void frmStats::ShowStatistics(const Protocol::StatisticsReply &reply)
{
    using Reply = Protocol::StatisticsReply;
    const QString name = Text::cutForDisplay(reply.name);
    frmUserData->setTitle(literalCaption(tr("Statistics for '%1'").arg(name)));
    frmAward->setTitle(literalCaption(tr("Awards for '%1'").arg(name)));

    QLineEdit *const byFigure[Reply::FigureCount] = {
        txtAlliance, txtID, txtWins, txtPlayed, txtResearch, txtLost,
        txtDestroy, txtScrew, rbScore, txtBlocks, txtAllianceWins,
    };
    static_assert(Reply::Alliance == 0 && Reply::AllianceWins == Reply::FigureCount - 1);
    // A reply that ends early shows what it holds and nothing of the player shown before: every
    // figure and the award list are emptied first.
    for (QLineEdit *box : byFigure)
        box->clear();
    lstAwards->clear();
    for (qsizetype k = 0; k < reply.figures.size() && k < Reply::FigureCount; ++k) {
        byFigure[k]->setText(Text::cutForDisplay(reply.figures[k]));
        byFigure[k]->setCursorPosition(0); // a long value shows its beginning
    }
    if (!reply.awards)
        return;
    QList<QTreeWidgetItem *> rows;
    rows.reserve(std::min<qsizetype>(reply.awards->size(), qsizetype(Rules::awards().size())));
    for (const int code : *reply.awards)
        AddAward(code, rows);
    // The list takes the rows in one insertion and fits its column once, however many there are.
    lstAwards->addTopLevelItems(rows);
    fitAwardColumn();
}

void frmStats::AddAward(int code, QList<QTreeWidgetItem *> &rows)
{
    // One string per award text, shared by all its rows; looked at again at the first row of a
    // reply, and made again when the translation changed.
    static QList<QString> texts;
    static QString noAwards;
    const auto translated = [](const Rules::Award &award) {
        return QCoreApplication::translate("Rules", award.text.toString().toUtf8().constData());
    };
    const Rules::Award *marker = Rules::awardOfCode(Rules::NoAwardsCode);
    if (texts.isEmpty() || (rows.isEmpty() && translated(*marker) != noAwards)) {
        texts.clear();
        for (const Rules::Award &award : Rules::awards()) {
            if (award.code >= texts.size())
                texts.resize(award.code + 1);
            texts[award.code] = translated(award);
        }
        noAwards = texts[marker->code];
    }
    if (code > 0 && code < texts.size() && !texts[code].isNull())
        rows.append(new QTreeWidgetItem(QStringList{texts[code]}));
}

bool frmStats::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstAwards->viewport() && event->type() == QEvent::Resize)
        fitAwardColumn();
    return SideWindow::eventFilter(watched, event);
}

void frmStats::fitAwardColumn()
{
    // Fitting to the contents comes first, as it also narrows the column after longer rows have
    // gone. With a viewport of 229, a text width of 180 is then widened to 229, while 400 stays
    // and scrolls.
    lstAwards->resizeColumnToContents(0);
    if (lstAwards->columnWidth(0) < lstAwards->viewport()->width())
        lstAwards->setColumnWidth(0, lstAwards->viewport()->width());
}
