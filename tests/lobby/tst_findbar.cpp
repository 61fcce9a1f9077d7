// The find bar of the chat pane, through the real window and the scripted server: opened from
// Options > "Find in Chat...", typing finds the newest match, Enter and Shift+Enter go down and up
// around the end, "Match Case", the marks of the matches in view, a view that stays on the match
// while lines arrive, Escape, and the room the bar takes in the window's layout. Beneath it, the
// index the bar searches is compared with a plain search of the document while the document
// changes in every way the pane changes it, and while the index is still being made.

#include "lobby/ChatPane.h"
#include "lobby/FindBar.h"
#include "lobby/FindIndex.h"
#include "lobby/LobbyLayout.h"
#include "lobby/OnlineList.h"
#include "session/Wire.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace Qt::Literals::StringLiterals;

namespace {

FindBar *findBar(ClientFixture &f)
{
    return f.control<FindBar>(u"frmFind"_s);
}

QLineEdit *findBox(ClientFixture &f)
{
    return f.control<QLineEdit>(u"txtFind"_s);
}

// Chat lines in one read, then a marker; true once the marker is shown.
bool deliverLines(ClientFixture &f, const QStringList &lines)
{
    static int markers = 0;
    const QString marker = u"find marker "_s + QString::number(++markers);
    const QChar sep(Wire::FieldSeparator);
    QByteArray read;
    for (const QString &line : lines)
        read += Wire::buildMessage(u"[msg]", QString(u"cht"_s + sep + line + sep + u"False"_s));
    read += Wire::buildMessage(u"[msg]", QString(u"blk"_s + sep + marker + sep + u"False"_s));
    f.server.sendRaw(read);
    return QTest::qWaitFor([&] { return f.chatLines().contains(marker); });
}

// The match shown, as "line@column", or "none".
QString shownMatch(ClientFixture &f)
{
    const QTextCursor match = findBar(f)->currentMatch();
    if (match.isNull())
        return u"none"_s;
    const QTextBlock block = f.chatPane()->document()->findBlock(match.selectionStart());
    return block.text() + u'@' + QString::number(match.selectionStart() - block.position());
}

// The marks in the pane, as "text" for the others and "[text]" for the match shown.
QStringList marks(ClientFixture &f)
{
    QStringList out;
    for (const QTextEdit::ExtraSelection &selection : f.chatPane()->extraSelections()) {
        const QString text = selection.cursor.selectedText();
        out << (selection.format.background().color() == QColor(255, 150, 50) ? u'[' + text + u']' : text);
    }
    return out;
}

// Opens the bar and lets it make its index.
bool openBar(ClientFixture &f)
{
    f.action(u"mnuFind"_s)->trigger();
    return findBar(f)->isVisible() && QTest::qWaitFor([&] { return findBar(f)->indexed() && !findBar(f)->searching(); });
}

// Waits for the answer of the search under way.
bool answered(ClientFixture &f)
{
    return QTest::qWaitFor([&] { return !findBar(f)->searching(); });
}

} // namespace

class tst_FindBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void marksTheMatchesInView();
    void viewStaysOnTheMatchWhileLinesArrive_data();
    void viewStaysOnTheMatchWhileLinesArrive();
    void keys();
    void reopenedBarSearchesAgain();
    void takesTheBottomOfTheChatColumn();
    void smallestWindowGrowsForTheBar();
    void indexAgreesWithAPlainSearch_data();
    void indexAgreesWithAPlainSearch();
};

void tst_FindBar::steps_data()
{
    // Steps: "t:TEXT" types TEXT into the box, "bs" deletes a character, "next" and "prev" are
    // the bar's arrows, "case" checks Match Case.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("match");
    QTest::addColumn<QString>("status");

    QTest::newRow("typing finds the newest match") << u"t:apple"_s << u"Ed: APPLE and apple@14"_s << QString();
    QTest::newRow("each letter refines it in place") << u"t:a t:p t:p"_s << u"Ed: APPLE and apple@14"_s << QString();
    QTest::newRow("a deleted letter keeps it") << u"t:applx bs"_s << u"Ed: APPLE and apple@14"_s << QString();
    QTest::newRow("next goes down, around the end") << u"t:apple next"_s << u"Bob: apple pie@5"_s << QString();
    QTest::newRow("and on") << u"t:apple next next"_s << u"Cy: an Apple a day@7"_s << QString();
    QTest::newRow("previous goes up") << u"t:apple prev"_s << u"Ed: APPLE and apple@4"_s << QString();
    QTest::newRow("up, and around the start")
        << u"t:apple prev prev prev prev"_s << u"Ed: APPLE and apple@14"_s << QString();
    QTest::newRow("match case, found where it was") << u"t:apple case"_s << u"Ed: APPLE and apple@14"_s << QString();
    QTest::newRow("match case, found above") << u"t:Apple case"_s << u"Cy: an Apple a day@7"_s << QString();
    QTest::newRow("match case, next") << u"case t:APPLE next next"_s << u"Ed: APPLE and apple@4"_s << QString();
    QTest::newRow("not found") << u"t:pear"_s << u"none"_s << u"Not found"_s;
    QTest::newRow("not found with its case") << u"case t:aPPle"_s << u"none"_s << u"Not found"_s;
    QTest::newRow("never across two lines") << u"t:pieCy"_s << u"none"_s << u"Not found"_s;
    QTest::newRow("emptied") << u"t:ap bs bs"_s << u"none"_s << QString();
}

void tst_FindBar::steps()
{
    QFETCH(QString, steps);
    QFETCH(QString, match);
    QFETCH(QString, status);

    ClientFixture f;
    QVERIFY(f.showWindow(u"frmMain"_s));
    QVERIFY(f.logIn());
    QVERIFY(deliverLines(f, {u"Bob: apple pie"_s, u"Cy: an Apple a day"_s, u"Dee: no fruit"_s, u"Ed: APPLE and apple"_s}));
    QVERIFY(!findBar(f)->isVisible());
    QVERIFY(openBar(f));
    QLineEdit *box = findBox(f);
    for (const QString &step : steps.split(u' ')) {
        if (step.startsWith(u"t:"_s))
            QTest::keyClicks(box, step.mid(2));
        else if (step == u"bs"_s)
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (step == u"next"_s)
            f.control<QAbstractButton>(u"btnFindNext"_s)->click();
        else if (step == u"prev"_s)
            f.control<QAbstractButton>(u"btnFindPrevious"_s)->click();
        else if (step == u"case"_s)
            f.control<QCheckBox>(u"chkMatchCase"_s)->click();
        else
            QFAIL(qPrintable(step));
        QVERIFY(answered(f));
    }
    QCOMPARE(shownMatch(f), match);
    QCOMPARE(f.label(u"lblFindStatus"_s)->text(), status);
    // The caret stays at the end, where the next line goes.
    QVERIFY(f.chatPane()->textCursor().atEnd());
}

void tst_FindBar::marksTheMatchesInView()
{
    ClientFixture f;
    QVERIFY(f.showWindow(u"frmMain"_s));
    QVERIFY(f.logIn());
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << u"Bob: line %1 of the pear tree"_s.arg(i);
    lines[3] = u"Cy: a Pear and a pear"_s;
    QVERIFY(deliverLines(f, lines));
    QVERIFY(openBar(f));
    QTest::keyClicks(findBox(f), u"pear"_s);
    // The newest match is shown; every match in view is marked, none out of view.
    QCOMPARE(shownMatch(f), u"Bob: line 299 of the pear tree@21"_s);
    ChatPane *pane = f.chatPane();
    QTRY_VERIFY(marks(f).contains(u"[pear]"_s));
    const int shownLines = pane->viewport()->height() / pane->fontMetrics().lineSpacing();
    QVERIFY2(marks(f).size() >= 3 && marks(f).size() <= shownLines + 1, qPrintable(marks(f).join(u',')));
    QCOMPARE(marks(f).count(u"[pear]"_s), 1);

    // Up to the line with two: both marked, the first of them shown.
    QTest::keyClick(findBox(f), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(shownMatch(f), u"Bob: line 298 of the pear tree@21"_s);
    f.control<QAbstractButton>(u"btnFindNext"_s)->click();
    f.control<QAbstractButton>(u"btnFindNext"_s)->click(); // around the end: the first match
    QCOMPARE(shownMatch(f), u"Bob: line 0 of the pear tree@19"_s);
    f.control<QAbstractButton>(u"btnFindNext"_s)->click();
    f.control<QAbstractButton>(u"btnFindNext"_s)->click();
    f.control<QAbstractButton>(u"btnFindNext"_s)->click();
    QCOMPARE(shownMatch(f), u"Cy: a Pear and a pear@6"_s);
    QTRY_VERIFY(marks(f).contains(u"[Pear]"_s));
    QVERIFY(marks(f).contains(u"pear"_s));
    // Shown in view, the caret still at the end.
    QTextCursor at(pane->document());
    at.setPosition(findBar(f)->currentMatch().selectionStart());
    QVERIFY(pane->viewport()->rect().contains(pane->cursorRect(at)));
    QVERIFY(pane->textCursor().atEnd());

    // Scrolled by hand to the end, the marks follow the view.
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    QTRY_VERIFY(!marks(f).contains(u"[Pear]"_s) && marks(f).contains(u"pear"_s));

    // With the box emptied, or the bar closed, no marks are left.
    findBox(f)->clear();
    QTRY_COMPARE(marks(f), QStringList());
    QTest::keyClicks(findBox(f), u"pear"_s);
    QTRY_VERIFY(!marks(f).isEmpty());
    f.control<QAbstractButton>(u"btnFindClose"_s)->click();
    QVERIFY(!findBar(f)->isVisible());
    QCOMPARE(marks(f), QStringList());
}

void tst_FindBar::viewStaysOnTheMatchWhileLinesArrive_data()
{
    QTest::addColumn<bool>("scrollLock");
    QTest::newRow("without Scroll Lock") << false;
    QTest::newRow("with Scroll Lock") << true;
}

void tst_FindBar::viewStaysOnTheMatchWhileLinesArrive()
{
    QFETCH(bool, scrollLock);

    ClientFixture f;
    QVERIFY(f.showWindow(u"frmMain"_s));
    QVERIFY(f.logIn());
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << u"Bob: line %1"_s.arg(i);
    lines[10] = u"Cy: the needle"_s;
    QVERIFY(deliverLines(f, lines));
    if (scrollLock)
        f.action(u"mnuScrollLock"_s)->trigger();
    QVERIFY(openBar(f));
    QTest::keyClicks(findBox(f), u"needle"_s);
    QCOMPARE(shownMatch(f), u"Cy: the needle@8"_s);
    ChatPane *pane = f.chatPane();
    const auto matchInView = [&] {
        QTextCursor at(pane->document());
        at.setPosition(findBar(f)->currentMatch().selectionStart());
        return pane->viewport()->rect().contains(pane->cursorRect(at));
    };
    QVERIFY(matchInView());

    // New lines go to the end, and the view stays on the match.
    QVERIFY(deliverLines(f, {u"Dee: one more"_s, u"Ed: and another"_s}));
    QCOMPARE(f.chatLines().at(f.chatLines().size() - 2), u"Ed: and another"_s);
    QVERIFY(matchInView());
    QVERIFY(pane->verticalScrollBar()->value() < pane->verticalScrollBar()->maximum());

    // Closed, the pane follows the end again (under Scroll Lock the view stays where it is).
    QTest::keyClick(findBox(f), Qt::Key_Escape);
    QVERIFY(!findBar(f)->isVisible());
    QVERIFY(deliverLines(f, {u"Fay: last"_s}));
    QCOMPARE(pane->verticalScrollBar()->value() == pane->verticalScrollBar()->maximum(), !scrollLock || pane->textCursor().atEnd());
}

void tst_FindBar::keys()
{
    ClientFixture f;
    QVERIFY(f.showWindow(u"frmMain"_s));
    QVERIFY(f.logIn());
    QVERIFY(deliverLines(f, {u"Bob: one"_s, u"Cy: one two"_s, u"Dee: one two three"_s}));
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.sendBox()->setFocus();
    QVERIFY(openBar(f));
    QLineEdit *box = findBox(f);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, u"one"_s);
    QCOMPARE(shownMatch(f), u"Dee: one two three@5"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(shownMatch(f), u"Bob: one@5"_s);
    QTest::keyClick(box, Qt::Key_Enter);
    QCOMPARE(shownMatch(f), u"Cy: one two@4"_s);
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(shownMatch(f), u"Bob: one@5"_s);
    // Enter on the check box is the bar's as well; nothing reaches "Transmit".
    f.control<QCheckBox>(u"chkMatchCase"_s)->setFocus();
    f.sent();
    QTest::keyClick(f.control<QCheckBox>(u"chkMatchCase"_s), Qt::Key_Return);
    QCOMPARE(shownMatch(f), u"Cy: one two@4"_s);
    QCOMPARE(f.sentLines(), QStringList());
    // Escape closes it; the focus goes back to the send box.
    QTest::keyClick(f.control<QCheckBox>(u"chkMatchCase"_s), Qt::Key_Escape);
    QVERIFY(!findBar(f)->isVisible());
    QTRY_VERIFY(f.sendBox()->hasFocus());
}

void tst_FindBar::reopenedBarSearchesAgain()
{
    ClientFixture f;
    QVERIFY(f.showWindow(u"frmMain"_s));
    QVERIFY(f.logIn());
    QVERIFY(deliverLines(f, {u"Bob: kiwi"_s}));
    QVERIFY(openBar(f));
    QTest::keyClicks(findBox(f), u"kiwi"_s);
    QCOMPARE(shownMatch(f), u"Bob: kiwi@5"_s);
    f.control<QAbstractButton>(u"btnFindClose"_s)->click();
    QCOMPARE(shownMatch(f), u"none"_s);
    QVERIFY(deliverLines(f, {u"Cy: kiwi again"_s}));
    // The text stays in the box, selected, and is looked for again.
    QVERIFY(openBar(f));
    QCOMPARE(findBox(f)->selectedText(), u"kiwi"_s);
    QTRY_COMPARE(shownMatch(f), u"Cy: kiwi again@4"_s);
}

void tst_FindBar::takesTheBottomOfTheChatColumn()
{
    ClientFixture f;
    QVERIFY(f.showWindow(u"frmMain"_s));
    QWidget *surface = f.control(u"surface"_s);
    QTRY_COMPARE(surface->size(), LobbyLayout::DesignSize);
    QCOMPARE(f.chatPane()->geometry(), LobbyLayout::DesignChat);

    QVERIFY(openBar(f));
    FindBar *bar = findBar(f);
    // The bar along the bottom of the pane's rectangle, the pane above it, the rest in place.
    QTRY_COMPARE(bar->geometry().bottom(), LobbyLayout::DesignChat.bottom());
    QCOMPARE(bar->geometry().left(), LobbyLayout::DesignChat.left());
    QCOMPARE(bar->geometry().width(), LobbyLayout::DesignChat.width());
    QCOMPARE(bar->height(), bar->sizeHint().height());
    QCOMPARE(f.chatPane()->geometry(), LobbyLayout::DesignChat.adjusted(0, 0, 0, -(bar->height() + LobbyLayout::FindBarGap)));
    QCOMPARE(f.onlineList()->geometry(), LobbyLayout::DesignOnline);
    QCOMPARE(f.sendBox()->geometry(), LobbyLayout::DesignSend);
    QCOMPARE(f.sendButton()->geometry(), LobbyLayout::DesignTransmit);
    // Its controls fit it whole.
    for (QWidget *control : bar->tabOrder()) {
        QVERIFY2(bar->rect().contains(control->geometry()), qPrintable(control->objectName()));
        QVERIFY(control->width() >= control->minimumSizeHint().width());
    }
    QCOMPARE(surface->size(), LobbyLayout::DesignSize);

    // Wider, it widens with the pane.
    f.window.resize(f.window.width() + 200, f.window.height());
    QTRY_COMPARE(bar->width(), f.chatPane()->width());

    // Closed, everything stands where it stood.
    QTest::keyClick(findBox(f), Qt::Key_Escape);
    f.window.resize(f.window.width() - 200, f.window.height());
    QTRY_COMPARE(surface->size(), LobbyLayout::DesignSize);
    QCOMPARE(f.chatPane()->geometry(), LobbyLayout::DesignChat);
}

void tst_FindBar::smallestWindowGrowsForTheBar()
{
    ClientFixture f;
    QVERIFY(f.showWindow(u"frmMain"_s));
    QWidget *surface = f.control(u"surface"_s);
    const int smallest = LobbyLayout::minimumSize(f.window.chatMinimumHeight()).height();
    f.window.resize(f.window.width(), f.window.minimumHeight());
    QTRY_COMPARE(surface->height(), smallest);
    QCOMPARE(f.chatPane()->height(), f.window.chatMinimumHeight());

    QVERIFY(openBar(f));
    FindBar *bar = findBar(f);
    // The pane keeps its smallest height above the bar.
    QTRY_COMPARE(surface->height(), smallest + bar->height() + LobbyLayout::FindBarGap);
    QCOMPARE(f.chatPane()->height(), f.window.chatMinimumHeight());
    QCOMPARE(bar->geometry().top(), f.chatPane()->geometry().bottom() + 1 + LobbyLayout::FindBarGap);
    QVERIFY(bar->geometry().bottom() < f.sendBox()->geometry().top());

    // Closed, the window may be made as low as before.
    f.control<QAbstractButton>(u"btnFindClose"_s)->click();
    f.window.resize(f.window.width(), f.window.minimumHeight());
    QTRY_COMPARE(surface->height(), smallest);
}

void tst_FindBar::indexAgreesWithAPlainSearch_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("a few lines, indexed at once") << 200;
    QTest::newRow("enough lines for many slices") << 30'000;
}

void tst_FindBar::indexAgreesWithAPlainSearch()
{
    QFETCH(int, lines);

    // The document of a bare pane, changed the ways the chat pane changes it.
    QPlainTextEdit edit;
    edit.setUndoRedoEnabled(false);
    QTextDocument *document = edit.document();
    QRandomGenerator random(27);
    // Letters in both cases, and characters whose case folding leaves Latin-1 or enters it.
    const QString alphabet = u"abAB  s\u017FSk\u212AK\u00B5\u03BC\u00FF\u0178\u0152\u0153\u20AC:"_s;
    const auto line = [&] {
        QString text;
        const int size = int(random.bounded(1, 24));
        for (int i = 0; i < size; ++i)
            text += alphabet[random.bounded(alphabet.size())];
        return text;
    };
    const auto append = [&](int count) {
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        for (int i = 0; i < count; ++i) {
            cursor.insertText(line());
            cursor.insertBlock();
        }
        cursor.endEditBlock();
    };
    append(lines);

    // Every match of the needle: the starts, in order, as a plain search of each line finds them.
    struct Line
    {
        int position;
        QString text;
    };
    const auto snapshot = [&] {
        QList<Line> all;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            all.append({block.position(), block.text()});
        return all;
    };
    const auto matches = [](const QList<Line> &all, const QString &needle, bool matchCase) {
        const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        QList<int> starts;
        for (const Line &one : all) {
            for (qsizetype at = one.text.indexOf(needle, 0, cs); at >= 0; at = one.text.indexOf(needle, at + 1, cs))
                starts << one.position + int(at);
        }
        return starts;
    };
    const auto expected = [](const QList<int> &starts, int from, FindIndex::Direction direction) {
        if (starts.isEmpty())
            return -1;
        if (direction == FindIndex::Direction::Forward) {
            const auto it = std::lower_bound(starts.begin(), starts.end(), from);
            return it == starts.end() ? starts.first() : *it;
        }
        const auto it = std::upper_bound(starts.begin(), starts.end(), from);
        return it == starts.begin() ? starts.last() : *(it - 1);
    };
    const QStringList needles = {u"a"_s, u"ab"_s, u"AB"_s, u"ba b"_s, u"s"_s, u"\u017F"_s, u"k"_s, u"\u212A"_s, u"\u00B5"_s,
                                 u"\u03BC"_s, u"\u00FF"_s, u"\u0178b"_s, u"\u0153"_s, u"\u20AC:"_s, u"a:b"_s, u"zz"_s};
    FindIndex index(document);
    int answered = 0;
    int unanswered = 0;
    // Asks at positions across the document, for every needle or for the step's one; an answer,
    // when there is one, is the plain search's.
    const auto check = [&](bool complete, int step = -1) {
        const int total = document->characterCount();
        const QList<Line> all = snapshot();
        for (qsizetype n = 0; n < needles.size(); ++n) {
            if (step >= 0 && n != step % needles.size())
                continue;
            const QString &needle = needles.at(n);
            for (const bool matchCase : {false, true}) {
                const QList<int> starts = matches(all, needle, matchCase);
                for (int k = 0; k < 6; ++k) {
                    const int from = k == 0 ? 0 : k == 1 ? total : int(random.bounded(-1, total + 1));
                    for (const auto direction : {FindIndex::Direction::Forward, FindIndex::Direction::Backward}) {
                        const std::optional<int> found = index.find(needle, matchCase, from, direction);
                        if (!found) {
                            QVERIFY2(!complete, qPrintable(needle));
                            ++unanswered;
                            continue;
                        }
                        ++answered;
                        const int clamped = direction == FindIndex::Direction::Forward ? std::clamp(from, 0, total)
                                                                                        : std::clamp(from, -1, total - 1);
                        QVERIFY2(*found == expected(starts, clamped, direction),
                                 qPrintable(u"%1 case %2 from %3: %4, not %5"_s.arg(needle).arg(matchCase).arg(from).arg(*found).arg(
                                     expected(starts, clamped, direction))));
                    }
                }
            }
        }
    };
    const auto edit_ = [&](int step) {
        QTextCursor cursor(document);
        switch (step % 5) {
        case 0: // lines at the end, as the pane writes them
            append(int(random.bounded(1, 50)));
            break;
        case 1: { // lines inside older text, as under Scroll Lock
            cursor.setPosition(int(random.bounded(document->characterCount())));
            cursor.insertText(line() + QChar::ParagraphSeparator + line());
            break;
        }
        case 2: { // the oldest lines removed and the notice put first, in one edit
            cursor.beginEditBlock();
            const QTextBlock end = document->findBlockByNumber(std::min(document->blockCount() - 1, int(random.bounded(1, 30))));
            cursor.setPosition(0);
            cursor.setPosition(end.position(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.movePosition(QTextCursor::Start);
            cursor.insertText(u"Older lines were removed to save memory."_s);
            cursor.insertBlock();
            cursor.endEditBlock();
            break;
        }
        case 3: { // a selection written again in front of a new line
            const int a = int(random.bounded(document->characterCount() - 1));
            cursor.setPosition(a);
            cursor.setPosition(std::min(document->characterCount() - 1, a + int(random.bounded(1, 40))), QTextCursor::KeepAnchor);
            cursor.beginEditBlock();
            cursor.insertText(cursor.selectedText() + line());
            cursor.insertBlock();
            cursor.endEditBlock();
            break;
        }
        default: // a change of the format alone
            cursor.setPosition(int(random.bounded(document->characterCount() - 1)));
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(bold);
            break;
        }
    };

    // While it is being made, with the document changing under it.
    for (int step = 0; !index.complete() && step < 10'000; ++step) {
        check(false, step);
        edit_(step);
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY(index.complete());
    check(true);
    if (lines > 1000)
        QVERIFY2(unanswered > 0, "the index was never seen unfinished");
    // Made, and kept in step.
    for (int step = 0; step < 40; ++step) {
        edit_(step);
        check(true, step);
    }
    check(true);
    // Emptied, as "Clear Window" empties the pane, and filled again.
    edit.clear();
    QCOMPARE(index.find(u"a"_s, false, 0, FindIndex::Direction::Forward), std::optional<int>(-1));
    append(50);
    check(true);
    QVERIFY(answered > 0);
}

BRISKLORE_TEST_MAIN(tst_FindBar)
#include "tst_findbar.moc"
