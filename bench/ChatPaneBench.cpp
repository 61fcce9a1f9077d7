// Chat pane: 100,000 lines of the named kinds through AddChatLine into the shown pane, in batches
// as the connection's reads make them (one read budget of "[msg]" messages each), against a bare
// QPlainTextEdit that inserts the same two-colour lines of one batch inside one edit block and
// scrolls to the end once per batch. Both give the event loop a turn after each batch, as the
// program does. Time runs in this process; resident memory is measured in a process of its own
// for each side. "chat/client_marked" runs the pane with time stamps on and the player's name
// set, every tenth line naming the player; "chat/baseline_marked" is the bare pane given the same
// lines.

#include "BenchData.h"
#include "Benchmarks.h"
#include "ChildProcess.h"
#include "ProcessMemory.h"

#include "lobby/ChatPane.h"
#include "session/Connection.h"
#include "session/Wire.h"
#include "ui/Fonts.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr int LineCount = 100'000;
constexpr int Chunk = 10'000;

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

struct Line
{
    QString text;
    ChatLineKind kind;
    // Split beforehand for the bare loop.
    QString name;
    QString rest;
};

// Lines per batch: as many "[msg]" messages of these lines as one read budget holds.
int batchSize()
{
    static const int size = [] {
        qsizetype bytes = 0;
        for (int i = 0; i < 1000; ++i)
            bytes += Wire::buildMessage(QStringLiteral("[msg]"), QString(QStringLiteral("cht\x01") + BenchData::chatLine(i) + QStringLiteral("\x01" "False"))).size();
        return int(Connection::ReadBudgetBytes * 1000 / bytes);
    }();
    return size;
}

// The player's name in the marked runs.
const QString Player = QStringLiteral("Bench");

QList<Line> makeLines(bool marked)
{
    QList<Line> list;
    list.reserve(LineCount);
    for (int i = 0; i < LineCount; ++i) {
        const QString text = marked ? BenchData::chatLineNaming(i, Player) : BenchData::chatLine(i);
        const qsizetype colon = text.indexOf(u':');
        list.append({text, BenchData::chatKind(i), text.left(colon + 1), text.mid(colon + 1)});
    }
    return list;
}

const QList<Line> &lines(bool marked = false)
{
    static const QList<Line> plain = makeLines(false);
    static const QList<Line> naming = makeLines(true);
    return marked ? naming : plain;
}

// The pane where the main window has it: 441 x 153 in a 602 x 530 client area, Times New Roman
// 12 pt; the window shown.
class PaneWindow
{
public:
    explicit PaneWindow(bool client, bool marked = false)
    {
        auto *surface = new QWidget(&m_window);
        surface->setFixedSize(602, 530);
        m_window.setCentralWidget(surface);
        if (client) {
            m_pane = new ChatPane(surface);
            m_pane->setScrollLockAction(&m_scrollLock);
            // Time stamps and the marks of the lines that name the player.
            m_timestamps.setCheckable(true);
            m_timestamps.setChecked(marked);
            m_pane->setTimestampAction(&m_timestamps);
            if (marked)
                m_pane->setPlayerName(Player);
            m_edit = m_pane;
        } else {
            m_edit = new QPlainTextEdit(surface);
            // The pane keeps no undo stack either; comparing against one would flatter it.
            m_edit->setUndoRedoEnabled(false);
            m_edit->setReadOnly(true);
        }
        m_edit->setGeometry(8, 336, 441, 153);
        m_edit->setFont(Fonts::font(QStringLiteral("Times New Roman"), 12));
        m_scrollLock.setCheckable(true);
        m_window.show();
        QApplication::processEvents();
        m_cursor = QTextCursor(m_edit->document());
        for (const int kind : {0, 1, 2, 4, 5, 6}) {
            m_name[kind].setForeground(BenchData::chatNameColour(ChatLineKind(kind)));
            m_rest[kind].setForeground(BenchData::chatRestColour(ChatLineKind(kind)));
        }
    }

    // One batch of lines, then the event loop's turn.
    void add(const Line *lines, qsizetype count)
    {
        if (m_pane) {
            m_pane->beginBatch();
            for (qsizetype i = 0; i < count; ++i)
                m_pane->AddChatLine(lines[i].text, lines[i].kind);
            m_pane->endBatch();
        } else {
            m_cursor.movePosition(QTextCursor::End);
            m_cursor.beginEditBlock();
            for (qsizetype i = 0; i < count; ++i) {
                const Line &line = lines[i];
                m_cursor.insertText(line.name, m_name[int(line.kind)]);
                m_cursor.insertText(line.rest, m_rest[int(line.kind)]);
                m_cursor.insertBlock();
            }
            m_cursor.endEditBlock();
            m_edit->setTextCursor(m_cursor);
            m_edit->ensureCursorVisible();
        }
        QApplication::processEvents();
    }

    // Every line, batch after batch.
    void addAll(const QList<Line> &all)
    {
        const int batch = batchSize();
        for (qsizetype at = 0; at < all.size(); at += batch)
            add(all.constData() + at, std::min<qsizetype>(batch, all.size() - at));
    }

    int blockCount() const { return m_edit->document()->blockCount(); }

private:
    QMainWindow m_window;
    QAction m_scrollLock;
    QAction m_timestamps;
    ChatPane *m_pane = nullptr;
    QPlainTextEdit *m_edit = nullptr;
    QTextCursor m_cursor;
    QTextCharFormat m_name[7];
    QTextCharFormat m_rest[7];
};

// Writes every line; returns the times of the whole run and of its first and last 10,000 lines.
struct RunTimes
{
    double total;
    double first;
    double last;
};

RunTimes fill(PaneWindow &pane, bool marked)
{
    const QList<Line> &all = lines(marked);
    const Clock::time_point start = Clock::now();
    Clock::time_point firstEnd{};
    Clock::time_point lastStart{};
    const int batch = batchSize();
    for (int i = 0; i < LineCount; i += batch) {
        if (i >= Chunk && firstEnd == Clock::time_point{})
            firstEnd = Clock::now();
        if (i >= LineCount - Chunk && lastStart == Clock::time_point{})
            lastStart = Clock::now();
        pane.add(all.constData() + i, std::min(batch, LineCount - i));
    }
    const Clock::time_point lastEnd = Clock::now();
    // Layout and painting that the lines left pending.
    QApplication::processEvents();
    const Clock::time_point done = Clock::now();
    return {seconds(done - start), seconds(firstEnd - start), seconds(lastEnd - lastStart)};
}

void chatTime(benchmark::State &state, bool client, bool marked)
{
    lines(marked);
    RunTimes times{};
    for (auto _ : state) {
        PaneWindow pane(client, marked);
        times = fill(pane, marked);
        state.SetIterationTime(times.total);
        if (pane.blockCount() != LineCount + 1) {
            state.SkipWithError("lines are missing from the pane");
            return;
        }
    }
    state.counters["first10k_ms"] = times.first * 1e3;
    state.counters["last10k_ms"] = times.last * 1e3;
    state.counters["last_over_first"] = times.last / times.first;
    state.counters["batch_lines"] = batchSize();
}

void chatMemory(benchmark::State &state, bool client)
{
    ChildProcess::Result result;
    for (auto _ : state) {
        result = ChildProcess::run(client ? QStringLiteral("chat-memory-client") : QStringLiteral("chat-memory-baseline"));
        if (!result.ok) {
            state.SkipWithError(result.error.toLocal8Bit().constData());
            return;
        }
        state.SetIterationTime(result.values.value(QStringLiteral("fill_ns")).toDouble() / 1e9);
    }
    const double mib = 1024.0 * 1024.0;
    const double before = result.values.value(QStringLiteral("rss_before")).toDouble();
    const double after = result.values.value(QStringLiteral("rss_after")).toDouble();
    state.counters["rss_before_MiB"] = before / mib;
    state.counters["rss_after_MiB"] = after / mib;
    state.counters["rss_growth_MiB"] = (after - before) / mib;
}

} // namespace

namespace Benchmarks {

void registerChatPane()
{
    for (const bool marked : {false, true}) {
        for (const bool client : {true, false}) {
            const std::string name = std::string(client ? "chat/client" : "chat/baseline") + (marked ? "_marked" : "");
            withBest(benchmark::RegisterBenchmark(name.c_str(),
                                         [client, marked](benchmark::State &state) { chatTime(state, client, marked); })
                ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1));
        }
    }
    for (const bool client : {true, false}) {
        withBest(benchmark::RegisterBenchmark(client ? "chat_memory/client" : "chat_memory/baseline",
                                     [client](benchmark::State &state) { chatMemory(state, client); })
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1));
    }
}

int chatMemoryChild(bool client, int &argc, char **argv)
{
    QApplication app(argc, argv);
    Fonts::installSubstitutes();
    const QList<Line> &all = lines();
    PaneWindow pane(client);
    const qint64 before = ProcessMemory::residentBytes();
    const qint64 start = ChildProcess::steadyNowNs();
    pane.addAll(all);
    ChildProcess::report("fill_ns", ChildProcess::steadyNowNs() - start);
    ChildProcess::report("rss_before", before);
    ChildProcess::report("rss_after", ProcessMemory::residentBytes());
    return pane.blockCount() == LineCount + 1 ? 0 : 1;
}

} // namespace Benchmarks
