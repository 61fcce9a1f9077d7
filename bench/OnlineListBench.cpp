// Online list: an "[onl]" of 100, 1,000, 10,000 and 50,000 players applied to lstOnline through the
// Dispatcher and the main window, against a bare QTreeWidget fill of the same rows and colours; the
// cost per player at each size shows whether it stays flat. The two parts of the client's run
// (reading the message, filling the list) are measured at 5,000 players, 20 lists a run.

#include "BenchData.h"
#include "Benchmarks.h"
#include "NullView.h"

#include "lobby/OnlineList.h"
#include "lobby/frmMain.h"
#include "session/Dispatcher.h"
#include "session/Session.h"
#include "session/Wire.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Players = 5'000;
constexpr int Repeats = 20;

// The tree as the main window sets it up, filled in the plainest way.
class BareTree
{
public:
    BareTree()
    {
        auto *surface = new QWidget(&m_window);
        surface->setFixedSize(602, 530);
        m_window.setCentralWidget(surface);
        m_tree = new QTreeWidget(surface);
        m_tree->setColumnCount(2);
        m_tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Level")});
        m_tree->setRootIsDecorated(false);
        m_tree->setUniformRowHeights(true);
        m_tree->header()->setStretchLastSection(true);
        m_tree->setColumnWidth(0, 88);
        m_tree->setGeometry(456, 336, 137, 150);
        m_tree->setFont(Fonts::font(QStringLiteral("Times New Roman"), 9.75));
        m_window.show();
        QApplication::processEvents();
    }

    void fill(const QList<BenchData::OnlineRow> &rows)
    {
        m_tree->clear();
        QFont bold = m_tree->font();
        bold.setBold(true);
        QList<QTreeWidgetItem *> items;
        for (const BenchData::OnlineRow &row : rows) {
            auto *item = new QTreeWidgetItem({row.name, row.level});
            item->setForeground(0, row.colour);
            if (row.bold) {
                item->setFont(0, bold);
                item->setFont(1, bold);
            }
            items.append(item);
        }
        m_tree->addTopLevelItems(items);
    }

    int count() const { return m_tree->topLevelItemCount(); }

private:
    QMainWindow m_window;
    QTreeWidget *m_tree = nullptr;
};

void onlineList(benchmark::State &state, bool client, int players)
{
    // As it comes off the wire.
    const QByteArray message = Wire::encode(QString(QStringLiteral("[onl]") + BenchData::onlinePayload(players)));
    const QList<BenchData::OnlineRow> rows = BenchData::onlineRows(players);
    Session session;
    std::unique_ptr<frmMain> window;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<BareTree> tree;
    if (client) {
        window = std::make_unique<frmMain>(session);
        window->show();
        QApplication::processEvents();
        dispatcher = std::make_unique<Dispatcher>(session, *window);
    } else {
        tree = std::make_unique<BareTree>();
    }
    for (auto _ : state) {
        if (client)
            dispatcher->receive(message);
        else
            tree->fill(rows);
        // Each list arrives in a read of its own: the view lays out and paints in between.
        QApplication::processEvents();
    }
    const int shown = client ? window->findChild<OnlineList *>(QStringLiteral("lstOnline"))->topLevelItemCount() : tree->count();
    if (shown != players)
        state.SkipWithError("the list does not hold every player");
    state.counters["players"] = players;
    state.SetItemsProcessed(state.iterations() * players);
}

// The two halves of the client's run, to show where its time goes: reading the message into
// entries (into a view that keeps them), and filling lstOnline from ready entries.
class KeepingView : public NullView
{
public:
    void ShowOnlineList(const Protocol::OnlineList &list) override { entries = list; }
    Protocol::OnlineList entries;
};

void onlineParse(benchmark::State &state)
{
    const QByteArray message = Wire::encode(QString(QStringLiteral("[onl]") + BenchData::onlinePayload(Players)));
    Session session;
    KeepingView view;
    Dispatcher dispatcher(session, view);
    for (auto _ : state) {
        for (int i = 0; i < Repeats; ++i)
            dispatcher.receive(message);
    }
    if (view.entries.players.size() != Players)
        state.SkipWithError("the list does not hold every player");
}

void onlineShow(benchmark::State &state)
{
    const QByteArray message = Wire::encode(QString(QStringLiteral("[onl]") + BenchData::onlinePayload(Players)));
    Session session;
    KeepingView view;
    Dispatcher(session, view).receive(message);
    frmMain window(session);
    window.show();
    QApplication::processEvents();
    auto *lstOnline = window.findChild<OnlineList *>(QStringLiteral("lstOnline"));
    for (auto _ : state) {
        for (int i = 0; i < Repeats; ++i) {
            lstOnline->ShowOnlineList(view.entries);
            QApplication::processEvents();
        }
    }
}

} // namespace

namespace Benchmarks {

void registerOnlineList()
{
    for (const int players : {100, 1'000, 10'000, 50'000}) {
        for (const bool client : {true, false}) {
            const std::string name = std::string(client ? "online/client/" : "online/baseline/") + std::to_string(players);
            withBest(benchmark::RegisterBenchmark(name.c_str(), [client, players](benchmark::State &state) { onlineList(state, client, players); })
                         ->Unit(benchmark::kMicrosecond));
        }
    }
    withBest(benchmark::RegisterBenchmark("online/part/read", onlineParse)->Unit(benchmark::kMillisecond));
    withBest(benchmark::RegisterBenchmark("online/part/fill", onlineShow)->Unit(benchmark::kMillisecond));
}

} // namespace Benchmarks
