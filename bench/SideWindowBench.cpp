// Side windows: statistics replies of 2,000 and 10,000 award codes and a news text of one 15 MB
// line, dispatched into the real windows of a shown main window, against bare widgets filled the
// plain way with what the windows show. Beside them, the worst single field of every side window
// and of the online list: one field of 16 MB without a blank, through the Dispatcher.

#include "BenchData.h"
#include "Benchmarks.h"

#include "lobby/OnlineList.h"
#include "lobby/frmMain.h"
#include "session/Dispatcher.h"
#include "session/Rules.h"
#include "session/Session.h"
#include "session/Wire.h"
#include "ui/Text.h"
#include "windows/frmNews.h"
#include "windows/frmStats.h"
#include "windows/frmTournament.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr QChar F = QChar(u'\x01');
constexpr QChar R = QChar(u'\x02');

// The award codes of a reply: every code of the table in turn, with a code that names nothing
// and a zero among them.
int awardCode(int i)
{
    return i % 26; // 0 and 25 name no award
}

QString statisticsMessage(int awards)
{
    QString message = QStringLiteral("[bre]Ann");
    for (int k = 1; k <= 11; ++k)
        message += F + QString::number(k * 7);
    message += F;
    for (int i = 0; i < awards; ++i) {
        if (i > 0)
            message += R;
        message += QString::number(awardCode(i));
    }
    return message;
}

// Text without a blank, which no layout can break into words.
QString longWord(qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        text[i] = QChar(char16_t(u'a' + i % 26));
    return text;
}

constexpr qsizetype NewsLength = 15'000'000;
constexpr qsizetype FieldLength = 16'000'000;

// The main window shown, with a dispatcher into it, as the client runs.
struct Client
{
    Client()
    {
        window.show();
        QApplication::processEvents();
    }
    Session session;
    frmMain window{session};
    Dispatcher dispatcher{session, window};

    template <class Window>
    Window *shown()
    {
        auto *w = window.findChild<Window *>();
        if (w && !w->isVisible()) {
            w->open();
            QApplication::processEvents();
        }
        return w;
    }
};

void statsClient(benchmark::State &state, int awards)
{
    const QString message = statisticsMessage(awards);
    Client client;
    client.dispatcher.dispatch(QStringLiteral("[bre]none"));
    frmStats *stats = client.shown<frmStats>();
    for (auto _ : state) {
        client.dispatcher.dispatch(message);
        QApplication::processEvents();
    }
    int expected = 0;
    for (int i = 0; i < awards; ++i)
        expected += Rules::awardOfCode(awardCode(i)) ? 1 : 0;
    if (stats->findChild<QTreeWidget *>(QStringLiteral("lstAwards"))->topLevelItemCount() != expected)
        state.SkipWithError("the list does not hold every award");
    state.counters["awards"] = awards;
}

// A list set up as the award list, filled once with the same texts and fitted once.
void statsBaseline(benchmark::State &state, int awards)
{
    QWidget surface;
    surface.setFixedSize(frmStats::ClientWidth, frmStats::ClientHeight);
    auto *list = new QTreeWidget(&surface);
    list->setGeometry(272, 64, 233, 281);
    list->setColumnCount(1);
    list->setHeaderLabels({QStringLiteral("Awards")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->header()->setStretchLastSection(false);
    surface.show();
    QApplication::processEvents();
    QList<int> codes;
    for (int i = 0; i < awards; ++i)
        codes.append(awardCode(i));
    for (auto _ : state) {
        list->clear();
        QList<QTreeWidgetItem *> items;
        for (const int code : codes) {
            if (const Rules::Award *award = Rules::awardOfCode(code))
                items.append(new QTreeWidgetItem({award->text.toString()}));
        }
        list->addTopLevelItems(items);
        list->resizeColumnToContents(0);
        QApplication::processEvents();
    }
    state.counters["awards"] = awards;
}

// Shown, or hidden as a news text that arrives unasked leaves the window.
void newsClient(benchmark::State &state, bool show)
{
    const QString message = QStringLiteral("[nws]") + longWord(NewsLength);
    Client client;
    client.dispatcher.dispatch(QStringLiteral("[nws]"));
    frmNews *news = show ? client.shown<frmNews>() : client.window.findChild<frmNews *>();
    for (auto _ : state) {
        client.dispatcher.dispatch(message);
        QApplication::processEvents();
        // The next round starts from an empty box, as the first news of a window does.
        state.PauseTiming();
        client.dispatcher.dispatch(QStringLiteral("[nws]"));
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (news->findChild<QPlainTextEdit *>(QStringLiteral("rbNews"))->document()->characterCount() > Text::DisplayLimit + 100)
        state.SkipWithError("the news line is not cut");
}

// A box set up as the news box, given the text it shows.
void newsBaseline(benchmark::State &state)
{
    const QString shown = Text::cutForDisplay(longWord(NewsLength));
    QWidget surface;
    surface.setFixedSize(frmNews::ClientWidth, frmNews::ClientHeight);
    auto *box = new QPlainTextEdit(&surface);
    box->setGeometry(16, 16, 281, 209);
    box->setReadOnly(true);
    box->setUndoRedoEnabled(false);
    surface.show();
    QApplication::processEvents();
    for (auto _ : state) {
        box->setPlainText(shown);
        QApplication::processEvents();
        state.PauseTiming();
        box->clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The tournament window's team list and team names: replies of many rows into the shown window,
// on the page that shows them, to see that the cost per row stays flat.
void tournamentRows(benchmark::State &state, bool teams, int count)
{
    QString message = teams ? QStringLiteral("[ttm]") : QStringLiteral("[tdd]");
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            message += teams ? R : F;
        message += QStringLiteral("Team ") + QString::number(i) + QStringLiteral(": Player") + QString::number(i * 7);
    }
    Client client;
    client.dispatcher.dispatch(message.first(5));
    frmTournament *t = client.shown<frmTournament>();
    if (teams) {
        t->findChild<QTabBar *>(QStringLiteral("TStrip"))->setCurrentIndex(1);
        QApplication::processEvents();
    }
    for (auto _ : state) {
        client.dispatcher.dispatch(message);
        QApplication::processEvents();
    }
    const int shown = teams ? t->findChild<QTreeWidget *>(QStringLiteral("lstTeams"))->topLevelItemCount() : t->findChild<QComboBox *>(QStringLiteral("cmbTeam"))->count();
    if (shown != count)
        state.SkipWithError("the window does not hold every row");
}

// The worst single field of each window: the message that carries it and the window to show.
enum class Field { StatsName, StatsFigure, TournamentInfo, TeamRow, TeamName, PlayerName, PlayerLevel };

QString fieldMessage(Field field, const QString &text)
{
    switch (field) {
    case Field::StatsName: return QStringLiteral("[bre]") + text + QString(12, F) + u'6';
    case Field::StatsFigure: return QStringLiteral("[bre]Ann") + F + text + QString(11, F) + u'6';
    case Field::TournamentInfo: return QStringLiteral("[tif]") + text + F + u'1' + F + u'2' + F + u'3';
    case Field::TeamRow: return QStringLiteral("[ttm]Ann") + R + text + R + QStringLiteral("Bob");
    case Field::TeamName: return QStringLiteral("[tdd]Red") + F + text + F + QStringLiteral("Blue");
    case Field::PlayerName: return QStringLiteral("[onl]Ann") + F + u'1' + F + u'3' + F + u'0' + R + text + F + u'2' + F + u'5' + F + u'1';
    case Field::PlayerLevel: return QStringLiteral("[onl]Ann") + F + u'1' + F + text + F + u'0';
    }
    return {};
}

void longField(benchmark::State &state, Field field)
{
    const QString message = fieldMessage(field, longWord(FieldLength));
    const QString empty = message.first(5);
    // Handed over as the connection hands it: the message's bytes off the wire.
    const QByteArray bytes = Wire::encode(message);
    Client client;
    client.dispatcher.dispatch(empty);
    if (field == Field::StatsName || field == Field::StatsFigure)
        client.shown<frmStats>();
    else if (field == Field::TournamentInfo || field == Field::TeamRow || field == Field::TeamName) {
        frmTournament *t = client.shown<frmTournament>();
        if (field == Field::TeamRow) {
            t->findChild<QTabBar *>(QStringLiteral("TStrip"))->setCurrentIndex(1);
            QApplication::processEvents();
        }
        if (field == Field::TeamName) {
            t->findChild<QComboBox *>(QStringLiteral("cmbTeam"))->showPopup();
            QApplication::processEvents();
        }
    }
    for (auto _ : state) {
        client.dispatcher.receive(bytes);
        QApplication::processEvents();
        state.PauseTiming();
        client.dispatcher.dispatch(empty);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

namespace Benchmarks {

void registerSideWindows()
{
    for (const int awards : {2'000, 10'000}) {
        withBest(benchmark::RegisterBenchmark(("side/stats/client/" + std::to_string(awards)).c_str(),
                                              [awards](benchmark::State &state) { statsClient(state, awards); })
                     ->Unit(benchmark::kMillisecond));
        withBest(benchmark::RegisterBenchmark(("side/stats/baseline/" + std::to_string(awards)).c_str(),
                                              [awards](benchmark::State &state) { statsBaseline(state, awards); })
                     ->Unit(benchmark::kMillisecond));
    }
    for (const bool teams : {true, false}) {
        for (const int count : {2'000, 10'000}) {
            const std::string name = std::string(teams ? "side/teams/client/" : "side/team_names/client/") + std::to_string(count);
            withBest(benchmark::RegisterBenchmark(name.c_str(), [teams, count](benchmark::State &state) {
                         tournamentRows(state, teams, count);
                     })->Unit(benchmark::kMillisecond));
        }
    }
    withBest(benchmark::RegisterBenchmark("side/news/client", [](benchmark::State &state) { newsClient(state, true); })
                 ->Unit(benchmark::kMillisecond));
    withBest(benchmark::RegisterBenchmark("side/news/client_hidden", [](benchmark::State &state) { newsClient(state, false); })
                 ->Unit(benchmark::kMillisecond));
    withBest(benchmark::RegisterBenchmark("side/news/baseline", newsBaseline)->Unit(benchmark::kMillisecond));
    const std::pair<const char *, Field> fields[] = {
        {"side/field/stats_name", Field::StatsName},     {"side/field/stats_figure", Field::StatsFigure},
        {"side/field/tournament_info", Field::TournamentInfo}, {"side/field/team_row", Field::TeamRow},
        {"side/field/team_name", Field::TeamName},       {"side/field/player_name", Field::PlayerName},
        {"side/field/player_level", Field::PlayerLevel},
    };
    for (const auto &[name, field] : fields) {
        withBest(benchmark::RegisterBenchmark(name, [field = field](benchmark::State &state) { longField(state, field); })
                     ->Unit(benchmark::kMillisecond));
    }
}

} // namespace Benchmarks
