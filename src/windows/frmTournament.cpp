/*
 * Builds the tournament window from fixed positions, turns its clicks into requests and shows the
 * server's replies. Three group boxes share one rectangle and one is visible at a time, chosen by
 * the page number kept as tab data rather than by the tab's position, since the Admin tab comes
 * and goes. Clicks build a message and hand it to the connection, and the Show functions later
 * replace the boxes, rows or names with what arrived. Long texts are displayed cut, with the whole
 * text stored beside them under FullTextRole, and requests read it back from there.
 */
#include "windows/frmTournament.h"

#include "session/Connection.h"
#include "session/Session.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>

namespace {

QLabel *caption(QWidget *parent, const QString &text, const QRect &rect)
{
    auto *label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a caption that looks like markup would be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLineEdit *textBox(QWidget *parent, const QString &name, const QRect &rect)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(rect);
    return box;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &rect)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(rect);
    return b;
}

// All three pages get this same rectangle, so two visible at once would cover each other; showPage
// keeps it to one.
QGroupBox *page(QWidget *parent, const QString &name, const QString &title)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    frame->setGeometry(16, 40, 321, 217);
    return frame;
}

} // namespace

frmTournament::frmTournament(Session &session, Connection &connection, QWidget *owner)
    : SideWindow(session, connection, owner)
{
    setObjectName(QStringLiteral("frmTournament"));
    setWindowTitle(tr("Tournament Window"));
    setClientSize(ClientWidth, ClientHeight);
    // The controls must exist before Form_Load, which uses the tab bar straight away.
    buildControls();
    Form_Load();
    // Connected after the load, so that removing the Admin tab sends nothing.
    connect(TStrip, &QTabBar::currentChanged, this, &frmTournament::TStrip_Click);
    // The signal carries -1 for a click beside the tabs. It comes before the selection moves, so a
    // click on another tab fails the comparison and is left to currentChanged; one click therefore
    // asks once.
    connect(TStrip, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on the tab that is already selected asks again as well.
        if (index >= 0 && index == TStrip->currentIndex())
            TStrip_Click();
    });
}

void frmTournament::buildControls()
{
    TStrip = new QTabBar(this);
    TStrip->setObjectName(QStringLiteral("TStrip"));
    TStrip->setDrawBase(false);
    TStrip->setExpanding(false);
    // The page is stored with the tab, so TStrip_Click and adminTabIndex need not assume that
    // position and page agree.
    TStrip->setTabData(TStrip->addTab(tr("Info")), InfoPage);
    TStrip->setTabData(TStrip->addTab(tr("Teams")), TeamsPage);
    // Added for everyone at first; FollowUserLevel, called from Form_Load, takes it away again
    // when the level is too low.
    TStrip->setTabData(TStrip->addTab(tr("Admin")), AdminPage);
    const int tabHeight = TStrip->sizeHint().height();
    TStrip->setGeometry(8, 8, 337, tabHeight);

    // The strip's client area around the pages.
    TStripPanel = new QFrame(this);
    TStripPanel->setObjectName(QStringLiteral("TStripPanel"));
    TStripPanel->setFrameShape(QFrame::StyledPanel);
    TStripPanel->setFrameShadow(QFrame::Raised);
    // The panel starts one pixel above the lower edge of the tabs, and its bottom stays at 265
    // whatever the style's tab height. With a height of 30 the tabs end at 38, the panel starts at
    // 37 and is 228 high.
    TStripPanel->setGeometry(8, 8 + tabHeight - 1, 337, 257 - tabHeight + 1);
    TStripPanel->setAccessibleName(tr("Tournament pages"));
    // Put beneath the tab bar, so that the overlapping pixel row shows the tabs and not the
    // frame's edge.
    TStripPanel->lower();

    fInfo = page(this, QStringLiteral("fInfo"), tr("Information"));
    // The three arrays are read by the same row number and must keep the same order. QT_TR_NOOP
    // only marks the texts for translation; tr() in the loop looks them up. Note that iMaxTeams
    // and iMaxPlayers stand beside the captions for the current numbers.
    const char *infoCaptions[] = {QT_TR_NOOP("Entry Fee"), QT_TR_NOOP("Current Purse"), QT_TR_NOOP("Current Teams"), QT_TR_NOOP("Current Players")};
    QLineEdit **infoBoxes[] = {&iEntryFee, &txtPurse, &iMaxTeams, &iMaxPlayers};
    const char16_t *infoNames[] = {u"iEntryFee", u"txtPurse", u"iMaxTeams", u"iMaxPlayers"};
    for (int row = 0; row < 4; ++row) {
        // Rows are 24 apart: tops 24, 48, 72 and 96, so the last box ends at 117, above the team
        // captions at 144.
        const int top = 24 + 24 * row;
        QLabel *label = caption(fInfo, tr(infoCaptions[row]), QRect(8, top, 200, 21));
        *infoBoxes[row] = textBox(fInfo, QString::fromUtf16(infoNames[row]), QRect(216, top, 97, 21));
        label->setBuddy(*infoBoxes[row]); // the box's name for screen readers
        // Figures of the server, not inputs.
        (*infoBoxes[row])->setReadOnly(true);
    }
    QLabel *teamCaption = caption(fInfo, tr("Team Name"), QRect(32, 144, 105, 16));
    QLabel *passwordCaption = caption(fInfo, tr("Team Password"), QRect(160, 144, 113, 16));
    cmbTeam = new QComboBox(fInfo);
    cmbTeam->setObjectName(QStringLiteral("cmbTeam"));
    cmbTeam->setEditable(true);
    // Pressing Enter in the field would otherwise add the typed text to the list, which is meant
    // to hold just the names passed to ShowTeamNames.
    cmbTeam->setInsertPolicy(QComboBox::NoInsert);
    cmbTeam->setCompleter(nullptr); // the name is sent as typed, never completed from the list
    cmbTeam->setGeometry(32, 160, 105, 21);
    txtPassword = textBox(fInfo, QStringLiteral("txtPassword"), QRect(160, 160, 113, 21));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    teamCaption->setBuddy(cmbTeam);
    cmbTeam->setAccessibleName(teamCaption->text()); // not the name typed into it
    passwordCaption->setBuddy(txtPassword);
    Command4 = button(fInfo, QStringLiteral("Command4"), tr("Create/Join"), QRect(104, 192, 113, 25));

    fTeams = page(this, QStringLiteral("fTeams"), tr("Teams"));
    lstTeams = new QTreeWidget(fTeams);
    lstTeams->setObjectName(QStringLiteral("lstTeams"));
    lstTeams->setGeometry(8, 16, 305, 150);
    lstTeams->setAccessibleName(tr("Team Information"));
    lstTeams->setColumnCount(1);
    lstTeams->setHeaderLabels({tr("Team Information")});
    lstTeams->setRootIsDecorated(false);
    lstTeams->setUniformRowHeights(true);
    lstTeams->setSelectionMode(QAbstractItemView::SingleSelection);
    lstTeams->header()->setStretchLastSection(true);
    KickPlayer = button(fTeams, QStringLiteral("KickPlayer"), tr("Kick Player"), QRect(40, 176, 97, 25));
    btnDisband = button(fTeams, QStringLiteral("btnDisband"), tr("Disband Team"), QRect(184, 176, 97, 25));

    fAdmin = page(this, QStringLiteral("fAdmin"), tr("Admin"));
    const char *adminCaptions[] = {QT_TR_NOOP("Entry Fee"), QT_TR_NOOP("Max Teams"), QT_TR_NOOP("Max Players")};
    // Separate inputs from the read-only boxes of the Information page, despite the similar names;
    // the order must match the captions and object names here too.
    QLineEdit **adminBoxes[] = {&EntryFee, &MaxTeams, &MaxPlayers};
    const char16_t *adminNames[] = {u"EntryFee", u"MaxTeams", u"MaxPlayers"};
    for (int row = 0; row < 3; ++row) {
        const int top = 24 + 24 * row;
        QLabel *label = caption(fAdmin, tr(adminCaptions[row]), QRect(8, top, 208, 21));
        *adminBoxes[row] = textBox(fAdmin, QString::fromUtf16(adminNames[row]), QRect(224, top, 89, 21));
        label->setBuddy(*adminBoxes[row]);
    }
    Command1 = button(fAdmin, QStringLiteral("Command1"), tr("Start Tournament"), QRect(8, 120, 149, 25));
    Command2 = button(fAdmin, QStringLiteral("Command2"), tr("Set Tournament Game"), QRect(164, 120, 149, 25));
    Command3 = button(fAdmin, QStringLiteral("Command3"), tr("End Tournament"), QRect(86, 160, 149, 25));

    // The Information page stays visible, which matches the first tab that Form_Load selects.
    fTeams->hide();
    fAdmin->hide();

    connect(Command4, &QPushButton::clicked, this, &frmTournament::Command4_Click);
    connect(btnDisband, &QPushButton::clicked, this, &frmTournament::btnDisband_Click);
    connect(KickPlayer, &QPushButton::clicked, this, &frmTournament::KickPlayer_Click);
    connect(Command1, &QPushButton::clicked, this, &frmTournament::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmTournament::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmTournament::Command3_Click);
}

// Without a connection the message is dropped and the caller is not told. Command4_Click needs to
// know, so it tests the connection itself.
void frmTournament::send(const QByteArray &message)
{
    if (m_connection.socketConnected())
        m_connection.SendServerMessage(message);
}

void frmTournament::Form_Load()
{
    FollowUserLevel();
    TStrip->setCurrentIndex(0);
    // Asked for explicitly, because the tab signals are not connected yet and selecting the first
    // tab sends nothing.
    send(Protocol::build(Protocol::PlainRequest::TournamentInfo));
}

int frmTournament::adminTabIndex() const
{
    for (int i = 0; i < TStrip->count(); ++i) {
        if (TStrip->tabData(i).toInt() == AdminPage)
            return i;
    }
    // -1 means that the tab is not there at present; FollowUserLevel tells from it whether there
    // is anything to add or remove.
    return -1;
}

void frmTournament::FollowUserLevel()
{
    // Both branches below need a tab that disagrees with the level, so calling this again at an
    // unchanged level does nothing.
    const bool admin = m_session.UserLevel >= AdminLevel;
    const int index = adminTabIndex();
    // Adding or removing a tab moves the selection; that is not a click on a tab.
    const QSignalBlocker blocker(TStrip);
    if (admin && index < 0) {
        TStrip->setTabData(TStrip->addTab(tr("Admin")), AdminPage);
    } else if (!admin && index >= 0) {
        // Must be read before removeTab, which moves the selection to another tab.
        const bool wasShown = TStrip->currentIndex() == index;
        TStrip->removeTab(index);
        if (wasShown) {
            // The blocked signals keep TStrip_Click from running, so the page has to be switched
            // here by hand, and no request goes out.
            TStrip->setCurrentIndex(0);
            showPage(InfoPage);
        }
    }
}

void frmTournament::showPage(Page page)
{
    fInfo->setVisible(page == InfoPage);
    fTeams->setVisible(page == TeamsPage);
    fAdmin->setVisible(page == AdminPage);
}

// Serves both a change of tab and a second click on the selected one. The Admin page holds inputs
// and asks the server for nothing.
void frmTournament::TStrip_Click()
{
    const int index = TStrip->currentIndex();
    // The tab bar reports -1 while it has no tab, and there would be no tab data to read.
    if (index < 0)
        return;
    const auto shown = static_cast<Page>(TStrip->tabData(index).toInt());
    showPage(shown);
    if (shown == InfoPage)
        send(Protocol::build(Protocol::PlainRequest::TournamentInfo));
    else if (shown == TeamsPage)
        send(Protocol::build(Protocol::PlainRequest::TournamentTeams));
}

void frmTournament::Command4_Click()
{
    const QString team = cmbTeam->currentText();
    const QString password = txtPassword->text();
    // Trimming serves the emptiness test alone: a name of three spaces is refused, while " Red "
    // passes and is handed on with its spaces.
    if (Text::trimSpaces(team).isEmpty()) {
        Dialogs::message(this, tr("Please Enter a Team Name or Choose one!"));
        return;
    }
    if (Text::trimSpaces(password).isEmpty()) {
        Dialogs::message(this, tr("Please Enter a Team Password!"));
        return;
    }
    if (!m_connection.socketConnected())
        return; // the password stays in its box
    m_connection.SendServerMessage(Protocol::TeamJoinRequest{fullTeamName(team), password}.build());
    txtPassword->clear();
}

// Text that does not end in the cut mark is taken as the whole name. Text that does end in it is
// looked up in the list, and goes out unchanged when no entry matches.
QString frmTournament::fullTeamName(const QString &shown) const
{
    // A name picked from the list may be shown cut: the request carries the name itself.
    if (!shown.endsWith(Text::CutMark))
        return shown;
    // The entry picked, when it reads as shown; two long names may read the same once cut.
    const int picked = cmbTeam->currentIndex();
    // If entries 2 and 5 read the same and 5 was picked, 5 is used, whereas findText would return
    // 2. Once the picked text has been edited it no longer equals the entry, and the search
    // decides.
    const int index = picked >= 0 && cmbTeam->itemText(picked) == shown
        ? picked
        : cmbTeam->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // ShowTeamNames stores this role for cut names alone, so a short name that itself ends in the
    // mark has none and is returned as shown.
    const QVariant full = index >= 0 ? cmbTeam->itemData(index, FullTextRole) : QVariant();
    return full.isValid() ? full.toString() : shown;
}

// An empty result can mean no selection or a row without text; found tells the two apart.
QString frmTournament::selectedTeamRow(bool *found) const
{
    const QList<QTreeWidgetItem *> selected = lstTeams->selectedItems();
    *found = !selected.isEmpty();
    if (!*found)
        return QString();
    const QVariant full = selected.first()->data(0, FullTextRole);
    return full.isValid() ? full.toString() : selected.first()->text(0);
}

void frmTournament::btnDisband_Click()
{
    bool found = false;
    // The selected row is just a condition for going on: the request is built without its text.
    if (selectedTeamRow(&found).isEmpty())
        return;
    if (!Dialogs::question(this, tr("Are you sure you wish to disband your team?")))
        return;
    send(Protocol::build(Protocol::PlainRequest::TeamDisband));
}

void frmTournament::KickPlayer_Click()
{
    bool found = false;
    if (Text::trimSpaces(selectedTeamRow(&found)).isEmpty()) {
        Dialogs::message(this, tr("You must choose a player to kick!"));
        return;
    }
    if (!Dialogs::question(this, tr("Are you sure you wish to kick this player?")))
        return;
    // The row selected now: a team list that arrived while the question was open has replaced
    // the rows, and then there is no row to kick.
    const QString player = Text::trimSpaces(selectedTeamRow(&found));
    // found now holds the answer of the second lookup, not the one made before the question.
    if (found)
        send(Protocol::TeamKickRequest{player}.build());
}

void frmTournament::Command1_Click()
{
    send(Protocol::TournamentCreateRequest{EntryFee->text(), MaxTeams->text(), MaxPlayers->text()}.build());
}

void frmTournament::Command2_Click()
{
    send(Protocol::build(Protocol::PlainRequest::TournamentGame));
}

void frmTournament::Command3_Click()
{
    send(Protocol::build(Protocol::PlainRequest::TournamentEnd));
}

void frmTournament::ShowTournamentInfo(const Protocol::TournamentInfo &info)
{
    using Info = Protocol::TournamentInfo;
    // Indexed by the field numbers of the reply; the assertion below stops the build if those
    // numbers are ever reordered.
    QLineEdit *const byField[Info::FieldCount] = {iEntryFee, txtPurse, iMaxTeams, iMaxPlayers};
    static_assert(Info::EntryFee == 0 && Info::Purse == 1 && Info::Teams == 2 && Info::Players == 3);
    for (QLineEdit *box : byField)
        box->clear();
    // Stops at the shorter of the two: a reply of two values fills fee and purse and leaves the
    // other boxes empty, and values beyond the fourth are ignored.
    for (qsizetype k = 0; k < info.values.size() && k < Info::FieldCount; ++k) {
        byField[k]->setText(Text::cutForDisplay(info.values[k]));
        // setText leaves the cursor at the end, which would scroll a long figure to its tail; this
        // shows its beginning.
        byField[k]->setCursorPosition(0);
    }
}

void frmTournament::ShowTournamentTeams(const Protocol::TournamentTeams &teams)
{
    // Deletes the old items and the selection with them, which KickPlayer_Click relies on after
    // its question.
    lstTeams->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(teams.rows.size());
    for (const Protocol::TournamentTeams::Row &team : teams.rows) {
        auto *row = new QTreeWidgetItem(QStringList{Text::cutForDisplay(team.text)});
        // A record with index 3 gets the key "S3".
        row->setData(0, KeyRole, QString(u'S' + QString::number(team.index)));
        if (Text::needsCut(team.text))
            row->setData(0, FullTextRole, team.text);
        rows.append(row);
    }
    // The tree takes ownership of the rows here; adding them in one call spares it an update for
    // each.
    lstTeams->addTopLevelItems(rows);
}

void frmTournament::ShowTeamNames(const Protocol::TeamNames &names)
{
    // The name being typed stays; only the list is replaced.
    const QString typed = cmbTeam->currentText();
    cmbTeam->clear();
    QStringList shown;
    shown.reserve(names.names.size());
    for (const QString &name : names.names)
        shown.append(Text::cutForDisplay(name));
    cmbTeam->addItems(shown);
    // Only the cut names keep their whole text beside the shown one.
    for (qsizetype i = 0; i < names.names.size(); ++i) {
        // The list was emptied before, so entry i is names[i].
        if (Text::needsCut(names.names[i]))
            cmbTeam->setItemData(int(i), names.names[i], FullTextRole);
    }
    // Has to come last: filling an empty combo box selects its first entry and writes that entry
    // into the edit field.
    cmbTeam->setEditText(typed);
}
