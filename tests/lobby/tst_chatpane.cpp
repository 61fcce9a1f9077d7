// The chat pane of the main window, read back from its document: the colours of every line kind,
// where lines go with and without "Scroll Lock", "Clear Window" and the language filter.

#include "lobby/ChatPane.h"
#include "filter/LanguageFilter.h"
#include "lobby/frmMain.h"
#include "session/ClientView.h"
#include "session/Session.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <bit>

using namespace Qt::Literals::StringLiterals;

namespace {

// One run of text in one colour, as "text@r,g,b".
using Runs = QStringList;

// Gives the expected value the same spelling that lines() gives the pane's text, so a mismatch
// prints as readable text and not as colour objects. "Bob:" in QColor(0, 0, 128) becomes
// "Bob:@0,0,128".
QString run(const QString &text, const QColor &colour)
{
    return text + u'@' + QString::number(colour.red()) + u',' + QString::number(colour.green()) + u','
        + QString::number(colour.blue());
}

// Every line of the pane as its runs of colour; neighbouring fragments of one colour are merged.
QList<Runs> lines(const QPlainTextEdit &pane)
{
    // Walks the document block by block and adds one entry per block, so an index into the result
    // is a block number. A block without text still adds an empty entry, which is how the empty
    // last line shows up in the expected lists.
    QList<Runs> out;
    const QTextDocument *document = pane.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        Runs runs;
        QString text;
        QColor colour;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A fragment with no foreground of its own also reads as black here, since a default
            // brush has that colour. The comparison therefore cannot tell uncoloured text from
            // text written in black.
            const QColor c = fragment.charFormat().foreground().color();
            // The check for empty text keeps the first fragment from closing a run that never
            // began. "Bob:" in one colour and " hello" in another closes the first run when the
            // second fragment is met; the last run of the block is closed after the loop.
            if (!text.isEmpty() && c != colour) {
                runs << run(text, colour);
                text.clear();
            }
            text += fragment.text();
            colour = c;
        }
        if (!text.isEmpty())
            runs << run(text, colour);
        out << runs;
    }
    return out;
}

// Each line is followed by a line break, so the split yields an empty last element: 40 lines give
// 41 elements.
QStringList plainLines(const QPlainTextEdit &pane)
{
    return pane.toPlainText().split(u'\n');
}

} // namespace

class ChatPaneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kinds_data();
    void kinds();
    void linesFollowEachOther();
    void withoutScrollLockLinesGoToTheEnd();
    void scrollLockInsertsAtTheCaret();
    void scrollLockKeepsASelectionInFront();
    void clearWindow();
    void batchWritesAsLineByLine_data();
    void batchWritesAsLineByLine();
    void batchKeepsTheMarkOfItsLines_data();
    void batchKeepsTheMarkOfItsLines();
    void keepsNoUndoHistory();
    void oldestLinesGoPastTheLimit_data();
    void oldestLinesGoPastTheLimit();
    void scrollLockAndSelectionSurviveARemoval();
    void clearWindowAfterARemoval();
    void largePaneLeavesItsTextRoomToGrow();
    void builtInWordList();

private:
    struct Pane
    {
        // Declared before the pane so that it is destroyed after it; the pane is handed a pointer
        // to this action.
        QAction scrollLock;
        ChatPane pane;
        Pane()
        {
            // Only a checkable action can be checked, and the Scroll Lock tests depend on
            // setChecked(true) taking effect.
            scrollLock.setCheckable(true);
            pane.setScrollLockAction(&scrollLock);
            // Small enough that forty lines do not fit, which gives the scroll bar the range that
            // the view checks need.
            pane.resize(441, 153);
        }
    };
};

void ChatPaneTest::kinds_data()
{
    QTest::addColumn<QString>("text");
    // Held as int so that rows can carry values outside the named kinds, such as 7 and -1; kinds()
    // casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<Runs>("expected");

    const auto named = [](const QString &name, const QColor &nameColour, const QString &rest, const QColor &restColour) {
        return Runs{run(name, nameColour), run(rest, restColour)};
    };
    QTest::newRow("Chat") << u"Bob: hello"_s << int(ChatLineKind::Chat)
                          << named(u"Bob:"_s, QColor(0, 0, 128), u" hello"_s, QColor(64, 64, 192));
    QTest::newRow("Announcement") << u"Server: news"_s << int(ChatLineKind::Announcement)
                                  << named(u"Server:"_s, QColor(0, 128, 128), u" news"_s, QColor(0, 164, 164));
    QTest::newRow("Admin") << u"Mod: stop"_s << int(ChatLineKind::Admin)
                           << named(u"Mod:"_s, QColor(128, 0, 255), u" stop"_s, QColor(168, 81, 255));
    QTest::newRow("Tell") << u"Ann: psst"_s << int(ChatLineKind::Tell)
                          << named(u"Ann:"_s, QColor(176, 0, 0), u" psst"_s, QColor(215, 0, 0));
    QTest::newRow("Team") << u"Cy: go"_s << int(ChatLineKind::Team) << named(u"Cy:"_s, QColor(0, 140, 0), u" go"_s, QColor(0, 183, 0));
    QTest::newRow("Pln") << u"Dee: ok"_s << int(ChatLineKind::Pln)
                         << named(u"Dee:"_s, QColor(64, 128, 128), u" ok"_s, QColor(78, 156, 156));
    QTest::newRow("Black: one run with its colon") << u"Bob: hello"_s << int(ChatLineKind::Black) << Runs{run(u"Bob: hello"_s, Qt::black)};
    QTest::newRow("kind 7 is written like Black") << u"a: b"_s << 7 << Runs{run(u"a: b"_s, Qt::black)};
    QTest::newRow("kind -1 is written like Black") << u"a: b"_s << -1 << Runs{run(u"a: b"_s, Qt::black)};
    // Only the first colon divides name from rest: "a:b:c" gives "a:" and "b:c", with the second
    // colon left in the rest's colour.
    QTest::newRow("split at the first colon only") << u"a:b:c"_s << int(ChatLineKind::Chat)
                                                   << named(u"a:"_s, QColor(0, 0, 128), u"b:c"_s, QColor(64, 64, 192));
    QTest::newRow("leading blanks stay with the rest") << u"Bob:   hi"_s << int(ChatLineKind::Tell)
                                                       << named(u"Bob:"_s, QColor(176, 0, 0), u"   hi"_s, QColor(215, 0, 0));
    // Written as a single run because an empty rest leaves no fragment in the document. The helper
    // above would expect a second run with no text, which lines() does not produce.
    QTest::newRow("ends with its colon: no rest") << u"Bob:"_s << int(ChatLineKind::Chat) << Runs{run(u"Bob:"_s, QColor(0, 0, 128))};
    QTest::newRow("starts with its colon") << u":hi"_s << int(ChatLineKind::Team)
                                           << named(u":"_s, QColor(0, 140, 0), u"hi"_s, QColor(0, 183, 0));
    // With no colon there is no name part, so the text takes the colour of the rest and not the
    // name colour.
    QTest::newRow("named kind without a colon: all in the second colour") << u"no colon"_s << int(ChatLineKind::Chat)
                                                                          << Runs{run(u"no colon"_s, QColor(64, 64, 192))};
    QTest::newRow("markup is shown as text") << u"<b>Bob</b>: <i>x</i>"_s << int(ChatLineKind::Chat)
                                             << named(u"<b>Bob</b>:"_s, QColor(0, 0, 128), u" <i>x</i>"_s, QColor(64, 64, 192));
}

void ChatPaneTest::kinds()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(Runs, expected);

    Pane p;
    p.pane.AddChatLine(text, ChatLineKind(kind));
    // The line, then the empty line where the next one starts.
    QCOMPARE(lines(p.pane), (QList<Runs>{expected, Runs{}}));
}

// A Black line stands on either side of a coloured one, so a colour that leaked from the chat line
// into the next would show in the third entry.
void ChatPaneTest::linesFollowEachOther()
{
    Pane p;
    p.pane.AddChatLine(u"Connecting as Ann..."_s, ChatLineKind::Black);
    p.pane.AddChatLine(u"Bob: hi"_s, ChatLineKind::Chat);
    p.pane.AddChatLine(u"Disconnected"_s, ChatLineKind::Black);
    QCOMPARE(lines(p.pane), (QList<Runs>{
        Runs{run(u"Connecting as Ann..."_s, Qt::black)},
        Runs{run(u"Bob:"_s, QColor(0, 0, 128)), run(u" hi"_s, QColor(64, 64, 192))},
        Runs{run(u"Disconnected"_s, Qt::black)},
        Runs{},
    }));
}

void ChatPaneTest::withoutScrollLockLinesGoToTheEnd()
{
    // The forty lines fill blocks 0 to 39 and leave block 40 empty. The new line takes block 40
    // and opens an empty block 41, hence index 40 and the size of 42 below.
    Pane p;
    for (int i = 0; i < 40; ++i)
        p.pane.AddChatLine(u"line %1"_s.arg(i), ChatLineKind::Black);
    p.pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.pane));

    // The user clicks into old text and selects a word, then scrolls to the top.
    QTextCursor cursor(p.pane.document()->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    p.pane.setTextCursor(cursor);
    p.pane.verticalScrollBar()->setValue(0);

    p.pane.AddChatLine(u"Bob: newest"_s, ChatLineKind::Chat);
    const QStringList text = plainLines(p.pane);
    // Inserting text through a cursor that has a selection replaces the selected text. The old
    // line still being whole shows that the new one was not written over it.
    QCOMPARE(text.at(3), u"line 3"_s);
    QCOMPARE(text.at(40), u"Bob: newest"_s);
    QCOMPARE(text.size(), 42);
    QVERIFY(p.pane.textCursor().atEnd());
    QVERIFY(!p.pane.textCursor().hasSelection());
    QCOMPARE(p.pane.verticalScrollBar()->value(), p.pane.verticalScrollBar()->maximum());
}

void ChatPaneTest::scrollLockInsertsAtTheCaret()
{
    Pane p;
    for (int i = 0; i < 40; ++i)
        p.pane.AddChatLine(u"line %1"_s.arg(i), ChatLineKind::Black);
    p.pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.pane));
    // Without a scroll range the later check for value 0 would pass whatever the pane did.
    QVERIFY(p.pane.verticalScrollBar()->maximum() > 0);

    p.scrollLock.setChecked(true);
    // Caret at the start of the third line, view at the top.
    p.pane.setTextCursor(QTextCursor(p.pane.document()->findBlockByNumber(2)));
    // Set after the caret, since placing the caret can itself scroll the view to make it visible.
    p.pane.verticalScrollBar()->setValue(0);

    p.pane.AddChatLine(u"Bob: first"_s, ChatLineKind::Chat);
    p.pane.AddChatLine(u"second"_s, ChatLineKind::Black);

    const QStringList text = plainLines(p.pane);
    QCOMPARE(text.mid(0, 5), (QStringList{u"line 0"_s, u"line 1"_s, u"Bob: first"_s, u"second"_s, u"line 2"_s}));
    QCOMPARE(text.size(), 43);
    QCOMPARE(lines(p.pane).at(2), (Runs{run(u"Bob:"_s, QColor(0, 0, 128)), run(u" first"_s, QColor(64, 64, 192))}));
    // The view did not jump to the end, and the caret waits after the inserted lines.
    QCOMPARE(p.pane.verticalScrollBar()->value(), 0);
    QCOMPARE(p.pane.textCursor().blockNumber(), 4);
    QCOMPARE(p.pane.textCursor().positionInBlock(), 0);

    // Lifting the lock sends the next line to the end again.
    p.scrollLock.setChecked(false);
    p.pane.AddChatLine(u"last"_s, ChatLineKind::Black);
    // The pane had 43 blocks, the last of them empty; the line fills that one, at index 42.
    QCOMPARE(plainLines(p.pane).at(42), u"last"_s);
    QCOMPARE(p.pane.verticalScrollBar()->value(), p.pane.verticalScrollBar()->maximum());
}

void ChatPaneTest::scrollLockKeepsASelectionInFront()
{
    Pane p;
    p.pane.AddChatLine(u"alpha beta"_s, ChatLineKind::Black);
    p.scrollLock.setChecked(true);
    QTextCursor cursor(p.pane.document()->firstBlock());
    // NextWord goes from position 0 to 6, the start of "beta"; the next move keeps the anchor
    // there and takes the caret to 10. The caret is thus at the end of the text but before the
    // line's break, so the new line joins the old one.
    cursor.movePosition(QTextCursor::NextWord);
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor); // "beta"
    QCOMPARE(cursor.selectedText(), u"beta"_s);
    p.pane.setTextCursor(cursor);

    p.pane.AddChatLine(u"Bob: hi"_s, ChatLineKind::Chat);
    // The selected text stays in front of the new line and takes its first colour.
    QCOMPARE(lines(p.pane).at(0), (Runs{run(u"alpha "_s, Qt::black), run(u"betaBob:"_s, QColor(0, 0, 128)),
                                         run(u" hi"_s, QColor(64, 64, 192))}));
}

void ChatPaneTest::clearWindow()
{
    // Declared before the window so that it outlives the window built on it.
    Session session;
    frmMain window(session);
    window.InitClient();
    auto *pane = window.findChild<ChatPane *>(u"rbMessages"_s);
    auto *clear = window.findChild<QAction *>(u"mnuClear"_s);
    // findChild() returns null when no child has that type and name, so the test stops here before
    // using either pointer.
    QVERIFY(pane && clear);

    clear->trigger(); // on an empty pane: harmless
    QCOMPARE(pane->toPlainText(), QString());

    window.AddChatLine(u"Bob: one"_s, ChatLineKind::Chat);
    window.AddChatLine(u"two"_s, ChatLineKind::Black);
    clear->trigger();
    QCOMPARE(pane->toPlainText(), QString());
    // One block is the least a document can have, so this means that no empty line is left over.
    // The next line then starts in the first block.
    QCOMPARE(pane->document()->blockCount(), 1);

    window.AddChatLine(u"Ann: again"_s, ChatLineKind::Tell);
    QCOMPARE(lines(*pane), (QList<Runs>{Runs{run(u"Ann:"_s, QColor(176, 0, 0)), run(u" again"_s, QColor(215, 0, 0))}, Runs{}}));
}

// Scroll Lock set or lifted in the middle of a batch: the lines that came before the change go
// where they went when they came, as they would have line by line.
void ChatPaneTest::batchKeepsTheMarkOfItsLines_data()
{
    QTest::addColumn<bool>("lockedFirst");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set in the middle") << false << u"first\nsecond\nbefore the change\nafter the change\n"_s;
    QTest::newRow("lifted in the middle") << true << u"before the change\nfirst\nsecond\nafter the change\n"_s;
}

void ChatPaneTest::batchKeepsTheMarkOfItsLines()
{
    QFETCH(bool, lockedFirst);
    QFETCH(QString, expected);
    auto run = [lockedFirst](bool batched) {
        Pane p;
        p.pane.AddChatLine(u"first"_s, ChatLineKind::Black);
        p.pane.AddChatLine(u"second"_s, ChatLineKind::Black);
        p.scrollLock.setChecked(lockedFirst);
        QTextCursor caret = p.pane.textCursor();
        caret.movePosition(QTextCursor::Start);
        p.pane.setTextCursor(caret);
        if (batched)
            p.pane.beginBatch();
        p.pane.AddChatLine(u"before the change"_s, ChatLineKind::Black);
        p.scrollLock.setChecked(!lockedFirst);
        p.pane.AddChatLine(u"after the change"_s, ChatLineKind::Black);
        if (batched)
            p.pane.endBatch();
        return p.pane.toPlainText();
    };
    const QString lineByLine = run(false);
    QCOMPARE(lineByLine, expected);
    QCOMPARE(run(true), lineByLine);
}

void ChatPaneTest::batchWritesAsLineByLine_data()
{
    QTest::addColumn<bool>("scrollLock");
    QTest::addColumn<bool>("selection");
    QTest::newRow("to the end") << false << false;
    QTest::newRow("to the end, despite a selection") << false << true;
    QTest::newRow("Scroll Lock, at the caret") << true << false;
    QTest::newRow("Scroll Lock, selection kept in front") << true << true;
}

// Lines of one batch give the same pane as the same lines one by one: text, colours, caret and
// view; and they are one edit of the document.
void ChatPaneTest::batchWritesAsLineByLine()
{
    QFETCH(bool, scrollLock);
    QFETCH(bool, selection);

    // The kinds alternate so that each line must keep its own colours within the batch. The last
    // line has its first colon at index 9000, so a very long name part must also come out the same
    // both ways.
    const QList<std::pair<QString, ChatLineKind>> added = {
        {u"Bob: one"_s, ChatLineKind::Chat},   {u"notice"_s, ChatLineKind::Black},
        {u"Ann: psst"_s, ChatLineKind::Tell},  {u"a:b:c"_s, ChatLineKind::Team},
        {u"no colon"_s, ChatLineKind::Admin},  {u"x"_s.repeated(9000) + u": far"_s, ChatLineKind::Pln},
    };
    struct Outcome
    {
        QList<Runs> lines;
        int caret;
        int scroll;
        qsizetype edits;
    };
    const auto fill = [&](bool batched) {
        Pane p;
        for (int i = 0; i < 40; ++i)
            p.pane.AddChatLine(u"line %1"_s.arg(i), ChatLineKind::Black);
        p.pane.show();
        // QVERIFY returns without a value and so cannot be used in this lambda. A failure gives an
        // empty Outcome instead, which the checks on the number of lines and on equal lines below
        // turn into a test failure.
        if (!QTest::qWaitForWindowExposed(&p.pane))
            return Outcome{};
        p.scrollLock.setChecked(scrollLock);
        QTextCursor cursor(p.pane.document()->findBlockByNumber(3));
        if (selection)
            cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        p.pane.setTextCursor(cursor);
        p.pane.verticalScrollBar()->setValue(0);
        // Created only after the forty lines are in, so that it counts just the edits made by the
        // added lines.
        QSignalSpy edits(p.pane.document(), &QTextDocument::contentsChanged);
        if (batched)
            p.pane.beginBatch();
        for (const auto &[text, kind] : added)
            p.pane.AddChatLine(text, kind);
        if (batched) {
            // Nothing is shown before the batch ends.
            if (p.pane.document()->blockCount() != 41)
                return Outcome{};
            p.pane.endBatch();
        }
        // Lets pending layout and scroll events run before the view is read, so both ways are
        // compared in a settled state.
        QApplication::processEvents();
        return Outcome{lines(p.pane), p.pane.textCursor().position(), p.pane.verticalScrollBar()->value(), edits.size()};
    };
    const Outcome single = fill(false);
    const Outcome batched = fill(true);
    // Forty lines, six added ones and the empty last block. This also catches an empty Outcome,
    // which could otherwise match another empty one.
    QCOMPARE(single.lines.size(), 47);
    QCOMPARE(batched.lines, single.lines);
    QCOMPARE(batched.caret, single.caret);
    QCOMPARE(batched.scroll, single.scroll);
    QCOMPARE(single.edits, added.size());
    QCOMPARE(batched.edits, 1);
}

// The pane only grows: an undo history would hold every line a second time, for ever.
namespace {
QStringList numbered(int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out << u"line %1"_s.arg(i, 3, 10, QChar(u'0'));
    return out;
}
const QString Notice = QString::fromUtf16(ChatPane::LinesRemovedNotice);
// The line at the top of the pane's view.
QString topLine(const QPlainTextEdit &pane)
{
    return pane.cursorForPosition(QPoint(2, 2)).block().text();
}
} // namespace

// Past its limit of lines or characters the pane drops its oldest lines, in whole blocks, and
// says so once, in its first line.
void ChatPaneTest::oldestLinesGoPastTheLimit_data()
{
    QTest::addColumn<qsizetype>("maxCharacters");
    QTest::addColumn<QList<int>>("batches"); // lines added at once, in turn ("line 0", "line 1", ...)
    QTest::addColumn<QStringList>("shown");
    const qsizetype plenty = 1 << 20;

    QTest::newRow("at the limit nothing goes") << plenty << QList<int>{100} << numbered(0, 100);
    QTest::newRow("one over removes a block") << plenty << QList<int>{101} << QStringList{Notice} + numbered(10, 101);
    QTest::newRow("line by line, twice over") << plenty << QList<int>(110, 1) << QStringList{Notice} + numbered(20, 110);
    QTest::newRow("a batch far over removes enough blocks") << plenty << QList<int>{250}
                                                              << QStringList{Notice} + numbered(160, 250);
    // Lines of 8 characters and a block break: 9 each. Over 500 characters, the lines that take
    // the excess, the notice and a hundredth of the limit go.
    QTest::newRow("characters") << qsizetype(500) << QList<int>{10, 50} << QStringList{Notice} + numbered(10, 60);
}

void ChatPaneTest::oldestLinesGoPastTheLimit()
{
    QFETCH(qsizetype, maxCharacters);
    QFETCH(QList<int>, batches);
    QFETCH(QStringList, shown);
    Pane p;
    p.pane.setLimits(100, 10, maxCharacters);
    int next = 0;
    for (const int count : batches) {
        p.pane.beginBatch();
        for (int i = 0; i < count; ++i, ++next)
            p.pane.AddChatLine(numbered(next, next + 1).at(0), ChatLineKind::Black);
        p.pane.endBatch();
    }
    QCOMPARE(plainLines(p.pane), shown + QStringList{QString()});
    QVERIFY(p.pane.document()->blockCount() - 1 <= 100);
    QVERIFY(p.pane.document()->characterCount() <= maxCharacters);
    QCOMPARE(lines(p.pane).at(0).at(0), run(shown.at(0), Qt::black));
}

// Under Scroll Lock the view stays on the lines it showed, and the caret and a selection stay in
// their text, when lines above them go.
void ChatPaneTest::scrollLockAndSelectionSurviveARemoval()
{
    Pane p;
    p.pane.setLimits(100, 10, 1 << 20);
    for (const QString &line : numbered(0, 100))
        p.pane.AddChatLine(line, ChatLineKind::Black);
    p.pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.pane));

    p.scrollLock.setChecked(true);
    p.pane.verticalScrollBar()->setValue(40);
    QCOMPARE(topLine(p.pane), u"line 040"_s);
    QTextCursor selection(p.pane.document()->findBlockByNumber(44));
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    p.pane.setTextCursor(selection);
    QCOMPARE(p.pane.textCursor().selectedText(), u"line 044"_s);

    p.pane.AddChatLine(u"new"_s, ChatLineKind::Black);
    QCOMPARE(plainLines(p.pane).at(0), Notice);
    QCOMPARE(plainLines(p.pane).at(1), u"line 010"_s);
    QCOMPARE(topLine(p.pane), u"line 040"_s);
    // The new line took the selected text in front of it, at its place.
    QCOMPARE(p.pane.textCursor().block().previous().text(), u"line 044new"_s);

    // A view whose lines are removed shows the first line after them (here a lower limit makes
    // the pane remove twenty lines).
    p.pane.verticalScrollBar()->setValue(3);
    QCOMPARE(topLine(p.pane), u"line 012"_s);
    p.pane.setLimits(80, 10, 1 << 20);
    QCOMPARE(plainLines(p.pane).at(1), u"line 030"_s);
    QCOMPARE(topLine(p.pane), u"line 030"_s);
}

// The toolkit copies a document's whole text when its text buffer is nearly full and holds
// removed text. Once lines are being removed, a large pane brings its text down to three quarters
// of the power of two above it, a block more at each write, so that this does not happen at every
// removal; it keeps its whole blocks and its notice meanwhile.
void ChatPaneTest::largePaneLeavesItsTextRoomToGrow()
{
    Pane p;
    p.pane.setLimits(50'000, 1'000, qsizetype(1) << 30);
    const QString text = u"Bob: "_s + u"word "_s.repeated(28) + u"end"_s; // 150 characters with the line end
    const auto roomy = [&p] {
        const quint64 characters = quint64(p.pane.document()->characterCount());
        return characters * 4 <= std::bit_ceil(characters) * 3;
    };
    QList<int> lines; // after each write
    const auto write = [&] {
        p.pane.beginBatch();
        for (int i = 0; i < 1'000; ++i)
            p.pane.AddChatLine(text, ChatLineKind::Black);
        p.pane.endBatch();
        lines << p.pane.document()->blockCount() - 1;
    };
    for (int i = 0; i < 50; ++i)
        write();
    QVERIFY(!roomy());
    write();
    QCOMPARE(lines.last(), 49'001); // the notice and 49 blocks
    QVERIFY(!roomy());
    // A block more than each write brings, until the text has room to grow.
    for (int i = 0; i < 10 && !roomy(); ++i)
        write();
    QVERIFY(roomy());
    const int roomyAt = lines.size();
    // From there on it stays so, write after write.
    for (int i = 0; i < 5; ++i) {
        write();
        QVERIFY(roomy());
    }
    QCOMPARE(plainLines(p.pane).at(0), Notice);
    // Whole blocks only, and at a write never more than the limit asks (here the block that the
    // write brings over it), what the write brought and one block more.
    for (qsizetype i = 51; i < lines.size(); ++i) {
        QCOMPARE((lines[i] - 1) % 1'000, 0);
        QVERIFY2(lines[i] >= lines[i - 1] - 2'000, qPrintable(QString::number(lines[i])));
    }
    QVERIFY(lines[roomyAt - 1] >= 40'000);
}

void ChatPaneTest::clearWindowAfterARemoval()
{
    Pane p;
    p.pane.setLimits(100, 10, 1 << 20);
    for (const QString &line : numbered(0, 101))
        p.pane.AddChatLine(line, ChatLineKind::Black);
    QCOMPARE(plainLines(p.pane).at(0), Notice);
    p.pane.ClearWindow();
    QCOMPARE(p.pane.toPlainText(), QString());
    // The next lines start at the top; past the limit again, one notice is written again.
    for (const QString &line : numbered(0, 101))
        p.pane.AddChatLine(line, ChatLineKind::Black);
    QCOMPARE(plainLines(p.pane), QStringList{Notice} + numbered(10, 101) + QStringList{QString()});
}

// The pane only grows: an undo history would hold every line a second time, for ever.
void ChatPaneTest::keepsNoUndoHistory()
{
    Session session;
    frmMain window(session);
    window.InitClient();
    auto *pane = window.findChild<ChatPane *>(u"rbMessages"_s);
    QVERIFY(pane);
    for (int i = 0; i < 50; ++i) {
        window.AddChatLine(u"Bob: line %1"_s.arg(i), ChatLineKind::Chat);
        window.AddChatLine(u"notice %1"_s.arg(i), ChatLineKind::Black);
    }
    // Fifty rounds of two lines, plus the empty block at the end.
    QCOMPARE(pane->document()->blockCount(), 101);
    QCOMPARE(pane->document()->availableUndoSteps(), 0);
    QVERIFY(!pane->document()->isUndoAvailable());

    window.findChild<QAction *>(u"mnuClear"_s)->trigger();
    window.AddChatLine(u"after the clear"_s, ChatLineKind::Black);
    // Checked again because the pane must still record no undo steps once it has been cleared and
    // written to.
    QCOMPARE(pane->document()->availableUndoSteps(), 0);
}

void ChatPaneTest::builtInWordList()
{
    Session session;
    frmMain window(session);
    window.InitClient();

    const QStringList words = LanguageFilter::defaultWordList().split(u';');
    QCOMPARE(words.size(), 16);
    for (const QString &word : words) {
        // The test for an empty word comes first because at(0) needs at least one character. It
        // also rules out a stray or doubled ';' in the list.
        QVERIFY2(!word.isEmpty() && word.at(0).isUpper() && !word.contains(u' '), qPrintable(word));
        // The main window masks each word in any case and inside other text, keeping the length.
        const QString text = u"x"_s + word.toUpper() + u" "_s + word.toLower() + u"y"_s;
        // A word of four letters becomes "x**** ****y": upper case with a letter before it, lower
        // case with a letter after it, and one star for each letter.
        const QString expected = u"x"_s + QString(word.size(), u'*') + u" "_s + QString(word.size(), u'*') + u"y"_s;
        QCOMPARE(window.FilterLanguage(text), expected);
    }
    QCOMPARE(window.FilterLanguage(u"Good morning, everyone"_s), u"Good morning, everyone"_s);
}

// The .moc include that follows brings in the meta-object code for a Q_OBJECT class defined in a
// source file, so its name has to follow this file's name.
BRISKLORE_TEST_MAIN(ChatPaneTest)
#include "tst_chatpane.moc"
