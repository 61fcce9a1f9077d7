#include "windows/frmStats.h"

#include "session/Connection.h"
#include "session/Fields.h"
#include "session/Session.h"
#include "session/Tags.h"
#include "session/Wire.h"
#include "ui/Fonts.h"
#include "ui/Text.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

struct Award
{
    int code;
    const char16_t *text;
};

// In the order in which the codes are tested. 21 and 22 belong to the score tier and 23 to the
// blocks tier, although they were numbered after the other tiers.
constexpr Award Awards[] = {
    {1, u"Gold Award - 1,000,000 Total Score"},
    {2, u"Silver Award - 500,000 Total Score"},
    {3, u"Purple Award - 250,000 Total Score"},
    {4, u"Green Award - 100,000 Total Score"},
    {5, u"Blue Award - 50,000 Total Score"},
    {22, u"Light Blue Award - 25,000 Total Score"},
    {6, u"Red Award - 10,000 Total Score"},
    {21, u"Orange Award - 1,000 Total Score"},
    {7, u"Overlord Ace Award - 1,000 Wins"},
    {8, u"Master Ace Award - 500 Wins"},
    {9, u"Pro Ace Award - 100 Wins"},
    {10, u"Ace Award - 10 Wins"},
    {11, u"Winner Award - 1 Win"},
    {12, u"Devastation Award - 5,000 Research Destroyed"},
    {13, u"Carnage Award - 1,000 Research Destroyed"},
    {14, u"Massacre Award - 250 Research Destroyed"},
    {15, u"Ruin Award - 100 Research Destroyed"},
    {16, u"Wreckage Award - 50 Research Destroyed"},
    {17, u"Fortification Award - 1,000 Blocks"},
    {18, u"Restraint Award - 500 Blocks"},
    {19, u"Blockade Award - 100 Blocks"},
    {23, u"Obstacle Award - 50 Blocks"},
    {20, u"Barrier Award - 25 Blocks"},
    {24, u"No awards for this user!"},
};

QFont captionFont()
{
    return Fonts::font(QStringLiteral("Comic Sans MS"), 8.25, true);
}

} // namespace

frmStats::frmStats(Session &session, Connection &connection, QWidget *owner)
    : SideWindow(session, connection, owner)
{
    setObjectName(QStringLiteral("frmStats"));
    setWindowTitle(QStringLiteral("Search Online User"));
    setClientSize(ClientWidth, ClientHeight);
    buildControls();
    Form_Load();
}

void frmStats::buildControls()
{
    UserInput = new QLineEdit(this);
    UserInput->setObjectName(QStringLiteral("UserInput"));
    UserInput->setGeometry(104, 8, 201, 25);
    UserInput->setAccessibleName(QStringLiteral("User to look up"));

    btnLoad = new QPushButton(QStringLiteral("Search User"), this);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    btnLoad->setGeometry(320, 8, 89, 25);
    btnLoad->setDefault(true);
    connect(btnLoad, &QPushButton::clicked, this, &frmStats::btnLoad_Click);

    frmUserData = new QGroupBox(QStringLiteral("Statistics for 'none'"), this);
    frmUserData->setObjectName(QStringLiteral("frmUserData"));
    frmUserData->setGeometry(8, 56, 249, 297);

    frmAward = new QGroupBox(QStringLiteral("Awards for 'none'"), this);
    frmAward->setObjectName(QStringLiteral("frmAward"));
    frmAward->setGeometry(264, 40, 249, 313);

    lstAwards = new QTreeWidget(frmAward);
    lstAwards->setObjectName(QStringLiteral("lstAwards"));
    lstAwards->setGeometry(8, 24, 233, 281);
    lstAwards->setColumnCount(1);
    lstAwards->setHeaderLabels({QStringLiteral("Awards")});
    lstAwards->setAccessibleName(QStringLiteral("Awards"));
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
        const char16_t *caption;
        bool wide;
    };
    const Row rows[] = {
        {rbScore, u"rbScore", u"Total Score", true},
        {txtAlliance, u"txtAlliance", u"Alliance", true},
        {txtID, u"txtID", u"Identification #", false},
        {txtWins, u"txtWins", u"Game Wins", false},
        {txtAllianceWins, u"txtAllianceWins", u"Alliance Wins", false},
        {txtPlayed, u"txtPlayed", u"Games Played", false},
        {txtResearch, u"txtResearch", u"Total Research", false},
        {txtLost, u"txtLost", u"Research Lost", false},
        {txtDestroy, u"txtDestroy", u"Enemy Research Destroyed", false},
        {txtBlocks, u"txtBlocks", u"Total Blocks", false},
        {txtScrew, u"txtScrew", u"Alliance Screw-Overs", false},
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
        auto *caption = new QLabel(QString::fromUtf16(row.caption), frmUserData);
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
        m_connection.SendServerMessage(Tag::Bre, m_session.UserName);
}

void frmStats::btnLoad_Click()
{
    const QString name = UserInput->text();
    if (m_connection.loggedIn() && !Text::trimSpaces(name).isEmpty())
        m_connection.SendServerMessage(Tag::Bre, name);
}

void frmStats::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnLoad->click();
        return;
    }
    SideWindow::keyPressEvent(event);
}

void frmStats::ShowStatistics(const QString &payload)
{
    const QString name = Fields::field(payload, 0).toString();
    frmUserData->setTitle(literalCaption(u"Statistics for '" + name + u'\''));
    frmAward->setTitle(literalCaption(u"Awards for '" + name + u'\''));

    QLineEdit *const byField[] = {txtAlliance, txtID, txtWins, txtPlayed, txtResearch, txtLost,
                                  txtDestroy, txtScrew, rbScore, txtBlocks, txtAllianceWins};
    for (qsizetype k = 1; k <= 11; ++k) {
        QLineEdit *field = byField[k - 1];
        field->setText(Fields::field(payload, k).toString());
        field->setCursorPosition(0); // a long value shows its beginning
    }

    const QStringView codes = Fields::field(payload, 12);
    lstAwards->clear();
    fitAwardColumn();
    for (const QStringView code : codes.tokenize(QChar(Wire::RecordSeparator))) {
        if (Fields::leadingNumber(code) > 0)
            AddAward(code);
    }
}

QString frmStats::awardText(QStringView code)
{
    double value = 0;
    try {
        value = Fields::number(code);
    } catch (const ProtocolError &) {
        return {}; // "7a" and the like name no award
    }
    for (const Award &award : Awards) {
        if (value == double(award.code))
            return QString::fromUtf16(award.text);
    }
    return {};
}

void frmStats::AddAward(QStringView code)
{
    const QString text = awardText(code);
    if (text.isEmpty())
        return;
    lstAwards->addTopLevelItem(new QTreeWidgetItem({text}));
    fitAwardColumn();
}

bool frmStats::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstAwards->viewport() && event->type() == QEvent::Resize)
        fitAwardColumn();
    return SideWindow::eventFilter(watched, event);
}

void frmStats::fitAwardColumn()
{
    lstAwards->resizeColumnToContents(0);
    if (lstAwards->columnWidth(0) < lstAwards->viewport()->width())
        lstAwards->setColumnWidth(0, lstAwards->viewport()->width());
}
