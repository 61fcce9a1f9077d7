// Find in the chat pane: the steps of the find bar in a shown pane of 1,000,000 lines (the pane's
// limit; its limit of characters raised for the benchmark's lines, about 58 million characters,
// more than the pane ever keeps), each timed from the step to its answer shown, the matches in
// view marked and painted.
// The first line holds the only "quokka", so that a search for it from the end looks at every
// line; "zebra!" is nowhere. Beside each, the plain way: QTextDocument::find on the same document
// from the same place. The target is 100 ms for each step of the find bar; the index it searches
// is made when the bar opens, in slices, and that is measured too (its whole time, its longest
// slice, its size).
//
//   find/client/open    opening the bar until its index is made; longest_turn_ms is the longest
//                       turn of the event loop meanwhile
//   find/client/far     typing "quokka": the newest match above the view's end is the first line
//   find/client/miss    typing "zebra!": not found anywhere
//   find/client/next    Enter on "number 5" from its newest match: the next one below, around
//                       the end (400,000 lines on)
//   find/client/case    "PLAYER" with Match Case: every line holds it in another case
//   find/client/first   typing "quokka" at once after opening: the answer waits for the index
//   find/baseline/...   QTextDocument::find backward from the end ("far", "miss"), forward from
//                       the newest match and again from the start ("next"), and with
//                       FindCaseSensitively ("case")

#include "BenchData.h"
#include "Benchmarks.h"

#include "lobby/ChatPane.h"
#include "lobby/FindBar.h"
#include "session/Connection.h"
#include "ui/Fonts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QTextBlock>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Lines = ChatPane::MaxLines;

// The shown pane of a million lines, made once for all the find benchmarks.
class BigPane
{
public:
    static BigPane &get()
    {
        // Made once and kept until the program ends (never destroyed after the application).
        static BigPane *pane = new BigPane;
        return *pane;
    }

    ChatPane *pane;
    FindBar *bar;
    QLineEdit *box;

private:
    BigPane()
    {
        auto *surface = new QWidget(&m_window);
        surface->setFixedSize(602, 530);
        m_window.setCentralWidget(surface);
        pane = new ChatPane(surface);
        m_scrollLock.setCheckable(true);
        pane->setScrollLockAction(&m_scrollLock);
        pane->setGeometry(8, 336, 441, 153);
        pane->setFont(Fonts::font(QStringLiteral("Times New Roman"), 12));
        pane->setLimits(ChatPane::MaxLines, ChatPane::RemovedLines, 2 * ChatPane::MaxCharacters);
        bar = new FindBar(pane, surface);
        bar->setGeometry(8, 460, 441, bar->sizeHint().height());
        box = bar->findChild<QLineEdit *>(QStringLiteral("txtFind"));
        m_window.show();
        QApplication::processEvents();
        const int batch = 400;
        for (int at = 0; at < Lines; at += batch) {
            pane->beginBatch();
            for (int i = at; i < std::min(Lines, at + batch); ++i)
                pane->AddChatLine(i == 0 ? QStringLiteral("Zed: the quokka is here") : BenchData::chatLine(i), BenchData::chatKind(i));
            pane->endBatch();
        }
        QApplication::processEvents();
    }

    QMainWindow m_window;
    QAction m_scrollLock;
};

// Runs the event loop until the bar has answered and marked what is in view; the longest turn.
double settle(FindBar *bar)
{
    double longest = 0;
    QElapsedTimer turn;
    do {
        turn.start();
        QApplication::processEvents();
        longest = std::max(longest, turn.nsecsElapsed() / 1e6);
    } while (bar->searching() || !bar->indexed());
    // The marks are set on the turn after the answer, then painted.
    turn.start();
    QApplication::processEvents();
    longest = std::max(longest, turn.nsecsElapsed() / 1e6);
    return longest;
}

void openBar(BigPane &big)
{
    if (!big.bar->isVisible()) {
        big.bar->open();
        settle(big.bar);
    }
}

// Empties the box as a player would (the bar lets go of its match and the pane goes back to its
// newest line, so that each repetition starts from the same place), then types text.
void type(BigPane &big, const QString &text)
{
    big.box->clear();
    settle(big.bar);
    big.box->setText(text);
}

void findOpen(benchmark::State &state)
{
    BigPane &big = BigPane::get();
    double longest = 0;
    for (auto _ : state) {
        big.bar->closeBar();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        big.bar->open();
        longest = settle(big.bar);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["longest_turn_ms"] = longest;
    state.counters["index_MiB"] = big.pane->document()->characterCount() / 1048576.0;
    state.counters["lines"] = big.pane->document()->blockCount() - 1;
}

// One step: prepare, then the timed step and its settling; check what it found.
template <class Prepare, class Step>
void findStep(benchmark::State &state, Prepare prepare, Step step, const QString &expected)
{
    BigPane &big = BigPane::get();
    openBar(big);
    QString found;
    for (auto _ : state) {
        prepare(big);
        settle(big.bar);
        QElapsedTimer t;
        t.start();
        step(big);
        settle(big.bar);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        const QTextCursor match = big.bar->currentMatch();
        found = match.isNull() ? QStringLiteral("none") : match.block().text();
    }
    if (found != expected)
        state.SkipWithError(("found " + found.toStdString() + ", not " + expected.toStdString()).c_str());
}

void findFirst(benchmark::State &state)
{
    BigPane &big = BigPane::get();
    for (auto _ : state) {
        openBar(big);
        type(big, QString());
        big.bar->closeBar();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        big.bar->open();
        big.box->setText(QStringLiteral("quokka"));
        settle(big.bar);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (big.bar->currentMatch().isNull()) {
            state.SkipWithError("quokka not found");
            return;
        }
    }
}

// The plain way: QTextDocument::find from the same place; for "next", from the newest match on,
// and from the start again when there is none below it.
void findBaseline(benchmark::State &state, const QString &text, QTextDocument::FindFlags flags, bool next, bool expectFound)
{
    BigPane &big = BigPane::get();
    QTextDocument *document = big.pane->document();
    bool found = false;
    for (auto _ : state) {
        QElapsedTimer t;
        int from = document->characterCount() - 1;
        if (next)
            from = document->find(text, from, flags | QTextDocument::FindBackward).selectionStart() + 1;
        t.start();
        QTextCursor match = document->find(text, from, flags);
        if (next && match.isNull())
            match = document->find(text, 0, flags);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        found = !match.isNull();
    }
    if (found != expectFound)
        state.SkipWithError("the plain search found otherwise");
}

} // namespace

namespace Benchmarks {

void registerFind()
{
    const auto reg = [](const char *name, auto &&function) {
        withBest(benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1));
    };
    reg("find/client/open", findOpen);
    reg("find/client/far", [](benchmark::State &state) {
        findStep(state, [](BigPane &big) { type(big, QString()); }, [](BigPane &big) { big.box->setText(QStringLiteral("quokka")); },
                 QStringLiteral("Zed: the quokka is here"));
    });
    reg("find/client/miss", [](benchmark::State &state) {
        findStep(state, [](BigPane &big) { type(big, QString()); }, [](BigPane &big) { big.box->setText(QStringLiteral("zebra!")); },
                 QStringLiteral("none"));
    });
    reg("find/client/next", [](benchmark::State &state) {
        findStep(
            state,
            [](BigPane &big) {
                type(big, QString());
                big.box->setText(QStringLiteral("number 5"));
            },
            [](BigPane &big) { big.bar->findNext(); }, BenchData::chatLine(5));
    });
    reg("find/client/case", [](benchmark::State &state) {
        findStep(
            state,
            [](BigPane &big) {
                type(big, QString());
                big.bar->findChild<QCheckBox *>(QStringLiteral("chkMatchCase"))->setChecked(false);
            },
            [](BigPane &big) {
                big.bar->findChild<QCheckBox *>(QStringLiteral("chkMatchCase"))->setChecked(true);
                big.box->setText(QStringLiteral("PLAYER"));
            },
            QStringLiteral("none"));
        BigPane::get().bar->findChild<QCheckBox *>(QStringLiteral("chkMatchCase"))->setChecked(false);
    });
    reg("find/client/first", findFirst);
    reg("find/baseline/far", [](benchmark::State &state) {
        findBaseline(state, QStringLiteral("quokka"), QTextDocument::FindBackward, false, true);
    });
    reg("find/baseline/miss", [](benchmark::State &state) {
        findBaseline(state, QStringLiteral("zebra!"), QTextDocument::FindBackward, false, false);
    });
    reg("find/baseline/next", [](benchmark::State &state) {
        findBaseline(state, QStringLiteral("number 5"), {}, true, true);
    });
    reg("find/baseline/case", [](benchmark::State &state) {
        findBaseline(state, QStringLiteral("PLAYER"), QTextDocument::FindCaseSensitively | QTextDocument::FindBackward, false, false);
    });
}

} // namespace Benchmarks
